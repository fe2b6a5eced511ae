// The server's routes: one handler per method and exact path.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "serve/http_exchange.h"

namespace simhost {

class HttpRoutes {
public:
  using Handler = std::function<void(const HttpRequest &, HttpResponse &)>;

  void get(const std::string &path, Handler handler) { add("GET", path, std::move(handler)); }
  void post(const std::string &path, Handler handler) { add("POST", path, std::move(handler)); }

  // Calls the handler of the request's method and path; false when none has them.
  bool dispatch(const HttpRequest &request, HttpResponse &response) const {
    auto found = handlers_.find({request.method, request.path});
    if (found == handlers_.end())
      return false;
    found->second(request, response);
    return true;
  }

private:
  void add(const char *method, const std::string &path, Handler handler) {
    handlers_[{method, path}] = std::move(handler);
  }

  std::map<std::pair<std::string, std::string>, Handler> handlers_;
};

} // namespace simhost
