// One HTTP request as the server's routes see it, and the answer they build:
// what the transport hands over once a request has arrived whole, and what
// the fuzz target makes from its bytes. The member names are those the route
// handlers were written against.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace simhost {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;
  std::string path; // the target without its query
  HttpHeaders headers;
  std::string body;
  std::string peer;  // the client's address
  std::string query; // what follows the target's '?', as sent

  // The first header of that name, whatever its case; empty when there is none.
  std::string get_header_value(std::string_view name) const;
  // The first query parameter of that name, its %XX and '+' decoded; empty
  // when there is none.
  std::string get_param_value(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  HttpHeaders headers;
  std::string body;

  void set_content(std::string content, std::string_view type);
  void set_content(const char *data, std::size_t size, std::string_view type);
  std::string get_header_value(std::string_view name) const;
};

// An error as the page reads every error: {"error": message}.
HttpResponse httpError(int status, const std::string &message);

} // namespace simhost
