// Feeds arbitrary bytes to kova-host serve as one request arriving on a
// connection: read with the transport's parser and bounds, then answered by
// the server's routing over the example scene with the real plug-in, as a
// browser's request would be (actions, saves and all).
//
// Beyond crashes, leaks and undefined behaviour: every answer has a status
// from 200 to 599, and every error answer is JSON naming the error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "serve/http_transport.h"
#include "serve/kova_server.h"

namespace {

struct FuzzServer {
  FuzzServer() {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "kova-http-fuzz";
    std::filesystem::create_directories(folder);
    simhost::ServeOptions options;
    options.session.input = KOVA_SOURCE_DIR "/examples/example.json";
    options.session.plugin = KOVA_PLUGIN_PATH;
    options.savePath = (folder / "saved.json").string();
    options.webDirectory = KOVA_WEB_DIR;
    server = std::make_unique<simhost::KovaServer>(options);
    limits = options.limits;
  }
  std::unique_ptr<simhost::KovaServer> server;
  simhost::HttpLimits limits;
};

void check(const simhost::HttpResponse &response) {
  if (response.status < 200 || response.status > 599)
    std::abort();
  if (response.status >= 400) {
    auto body = nlohmann::json::parse(response.body, nullptr, false);
    if (body.is_discarded() || !body.contains("error"))
      std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static FuzzServer fuzz;
  std::string_view bytes(reinterpret_cast<const char *>(data), size);
  auto read = simhost::readHttpRequest(bytes, fuzz.limits);
  if (auto *refusal = std::get_if<simhost::HttpResponse>(&read))
    check(*refusal);
  else
    check(fuzz.server->handle(std::get<simhost::HttpRequest>(read)));
  return 0;
}
