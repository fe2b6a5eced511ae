#include "serve/http_exchange.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace simhost {

namespace {

bool sameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string headerValue(const HttpHeaders &headers, std::string_view name) {
  for (const auto &[key, value] : headers)
    if (sameName(key, name))
      return value;
  return {};
}

void setContentType(HttpHeaders &headers, std::string_view type) {
  std::erase_if(headers, [](const auto &header) { return sameName(header.first, "Content-Type"); });
  headers.emplace_back("Content-Type", std::string(type));
}

} // namespace

std::string HttpRequest::get_header_value(std::string_view name) const {
  return headerValue(headers, name);
}

std::string HttpResponse::get_header_value(std::string_view name) const {
  return headerValue(headers, name);
}

void HttpResponse::set_content(std::string content, std::string_view type) {
  body = std::move(content);
  setContentType(headers, type);
}

void HttpResponse::set_content(const char *data, std::size_t size, std::string_view type) {
  body.assign(data, size);
  setContentType(headers, type);
}

HttpResponse httpError(int status, const std::string &message) {
  HttpResponse response;
  response.status = status;
  response.set_content(nlohmann::json{{"error", message}}.dump(
                           -1, ' ', false, nlohmann::json::error_handler_t::replace),
                       "application/json; charset=utf-8");
  return response;
}

} // namespace simhost
