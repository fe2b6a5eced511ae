// One HTTP request as the server's routes see it, and the answer they build.
#include "serve/http_exchange.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace simhost {

namespace {

// Names of different length never match, since both ends are given to std::equal. The casts matter
// because std::tolower is undefined for a negative char.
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

// Drops every Content-Type already there, however spelled, so that a second set_content replaces
// the type instead of adding another header.
void setContentType(HttpHeaders &headers, std::string_view type) {
  std::erase_if(headers, [](const auto &header) { return sameName(header.first, "Content-Type"); });
  headers.emplace_back("Content-Type", std::string(type));
}

// The digit's value from 0 to 15, or -1 for a character that is not hex, which decodeQueryPart
// tests for.
int hexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A '%' not followed by two hex digits stands for itself.
std::string decodeQueryPart(std::string_view part) {
  std::string out;
  for (std::size_t i = 0; i < part.size(); ++i) {
    // Both digits must lie inside the part, so "%4" at its end is kept as sent. "%2B" gives 2 * 16
    // + 11 = 43, a '+' that is not turned into a space.
    int high = i + 2 < part.size() && part[i] == '%' ? hexDigit(part[i + 1]) : -1;
    int low = high >= 0 ? hexDigit(part[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += part[i] == '+' ? ' ' : part[i];
    }
  }
  return out;
}

} // namespace

std::string HttpRequest::get_param_value(std::string_view name) const {
  std::string_view rest = query;
  while (!rest.empty()) {
    std::string_view pair = rest.substr(0, rest.find('&'));
    // Takes the '&' along with the pair; the minimum covers the last pair, which has none.
    rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
    std::size_t equals = pair.find('=');
    // The pair is split before decoding, so an encoded "%26" or "%3D" stays part of its name or
    // value. Only the first '=' divides: "a=b=c" gives "b=c". A name without '=' gives an empty
    // string, the same as an absent one.
    if (decodeQueryPart(pair.substr(0, equals)) == name)
      return equals == std::string_view::npos ? std::string()
                                              : decodeQueryPart(pair.substr(equals + 1));
  }
  return {};
}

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

// The size is given, so the data may hold NUL bytes.
void HttpResponse::set_content(const char *data, std::size_t size, std::string_view type) {
  body.assign(data, size);
  setContentType(headers, type);
}

HttpResponse httpError(int status, const std::string &message) {
  HttpResponse response;
  response.status = status;
  // With the replace handler, invalid UTF-8 in the message becomes U+FFFD; by default dump would
  // throw on it.
  response.set_content(nlohmann::json{{"error", message}}.dump(
                           -1, ' ', false, nlohmann::json::error_handler_t::replace),
                       "application/json; charset=utf-8");
  return response;
}

} // namespace simhost
