// The web front end's page and the page that asks for the token, built
// into the executable so that a device folder needs nothing extra.
#pragma once

#include <string_view>

namespace vendalo {

// The page: draws the grid the runtime sends and sends back keys, clicks
// and its size (see web_protocol.h).
extern const std::string_view kWebPage;
// Sent with 401 to a request without the token: a form that asks for it
// and loads the page with it.
extern const std::string_view kWebLoginPage;

}  // namespace vendalo
