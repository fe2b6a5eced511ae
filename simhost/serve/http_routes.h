// The server's routes: one handler per method and exact path, each answered
// either in turn (one request after another, as the plug-in is called) or at
// once, beside a request still being answered in turn.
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
  // A route answered at once is quick and never waits for one answered in
  // turn. One beside a dialog is answered in turn, but at once while a
  // request answered in turn waits for the page to answer a dialog: it
  // reads only what that request leaves as it is while it waits.
  enum Turn { inTurn, atOnce, besideDialog };

  void get(const std::string &path, Handler handler, Turn turn = inTurn) {
    add("GET", path, std::move(handler), turn);
  }
  void post(const std::string &path, Handler handler, Turn turn = inTurn) {
    add("POST", path, std::move(handler), turn);
  }

  // Calls the handler of the request's method and path; false when none has them.
  bool dispatch(const HttpRequest &request, HttpResponse &response) const {
    auto found = handlers_.find({request.method, request.path});
    if (found == handlers_.end())
      return false;
    found->second.handler(request, response);
    return true;
  }

  // Whether the request's route is answered at once; an unknown route is, as
  // its answer is only a refusal.
  bool answersAtOnce(const HttpRequest &request, bool dialogWaits = false) const {
    auto found = handlers_.find({request.method, request.path});
    return found == handlers_.end() || found->second.turn == atOnce ||
           (dialogWaits && found->second.turn == besideDialog);
  }

private:
  struct Route {
    Handler handler;
    Turn turn;
  };

  void add(const char *method, const std::string &path, Handler handler, Turn turn) {
    handlers_[{method, path}] = Route{std::move(handler), turn};
  }

  std::map<std::pair<std::string, std::string>, Route> handlers_;
};

} // namespace simhost
