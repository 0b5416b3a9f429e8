// The web front end's settings from the host options (--listen, --token,
// --token-file, --idle).
#pragma once

#include <string>

#include "platform/host_options.h"
#include "platform/web_front_end.h"
#include "platform/web_server.h"

namespace vendalo {

// Fills both from `host`; unset options keep their defaults.  False (with
// a message) for a token file that cannot be read or is empty, both a token
// and a token file, or an idle time that is not a number of seconds above 0.
bool WebOptionsFromHost(const HostOptions& host, WebServerOptions* server,
                        WebFrontEndOptions* front_end, std::string* error);

}  // namespace vendalo
