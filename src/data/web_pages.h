#pragma once
// The addresses of the publisher's pages that the settings view opens, read from the content
// folder's web_pages.json: {"termsOfUse": "https://...", "privacyPolicy": "https://..."}.
#include <string>

inline constexpr const char* kWebPagesFile = "web_pages.json";

struct WebPageAddresses {
    std::string termsOfUse;
    std::string privacyPolicy;
};

// The addresses of `contentDir`; a folder without the file has none (the two buttons then open
// nothing). Throws ContentError naming the file, line and column when the file is not an object of
// http or https addresses.
WebPageAddresses LoadWebPages(const std::string& contentDir);
