#pragma once
// The certificates https downloads are checked against, found when the program runs rather than
// where the build machine's libcurl was told to look (a phone or another distribution keeps them
// elsewhere, or nowhere).
#include <string>

namespace engine {

// SSL_CERT_FILE or CURL_CA_BUNDLE when set (the user's choice, taken as given), else the first
// bundle present of the usual places (Debian and Ubuntu, Fedora, openSUSE, Alpine and the BSDs,
// Android's conscrypt store has no bundle file); empty when none is found, and then libcurl's
// own default stands.
std::string findCaBundle();

}  // namespace engine
