#include "platform/web_options.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace vendalo {

bool WebOptionsFromHost(const HostOptions& host, WebServerOptions* server,
                        WebFrontEndOptions* front_end, std::string* error) {
  if (!host.listen.empty()) server->listen = host.listen;
  if (!host.token.empty() && !host.token_file.empty()) {
    *error = "give --token or --token-file, not both";
    return false;
  }
  server->access.token = host.token;
  if (!host.token_file.empty()) {
    std::ifstream in(host.token_file, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    // The first line, without the blanks around it.
    text = text.substr(0, text.find_first_of("\r\n"));
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    if (!in.good() && !in.eof()) text.clear();
    if (text.empty()) {
      *error = "cannot read a token from --token-file " + host.token_file;
      return false;
    }
    server->access.token = text;
  }
  if (!host.idle.empty()) {
    long seconds = 0;
    const char* end = host.idle.data() + host.idle.size();
    auto [p, ec] = std::from_chars(host.idle.data(), end, seconds);
    if (ec != std::errc() || p != end || seconds <= 0) {
      *error = "--idle needs a number of seconds above 0, not '" + host.idle + "'";
      return false;
    }
    front_end->idle_timeout = std::chrono::seconds(seconds);
  }
  return true;
}

}  // namespace vendalo
