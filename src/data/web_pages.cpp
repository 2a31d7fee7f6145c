/*
 * Reads the addresses of two web pages from an optional JSON file in the content folder. Without
 * the file the default record is returned, and a key left out keeps its field's default; a value
 * of the wrong kind fails with its key named.
 */
#include "data/web_pages.h"

#include <filesystem>

#include "data/content_loader.h"
#include "data/json_document.h"

WebPageAddresses LoadWebPages(const std::string& contentDir) {
    const std::string path = contentDir + "/" + kWebPagesFile;
    std::error_code ec;
    // The error code overload does not throw; a path that cannot be examined counts as absent.
    if (!std::filesystem::exists(path, ec)) return {};
    TextAsset text = ReadTextAsset(path);
    JsonDocument doc(text.path, text.text);
    if (!doc.root().is_object()) doc.Fail({}, "expected an object with the addresses termsOfUse and privacyPolicy");
    WebPageAddresses out;
    auto read = [&](const char* key, std::string& into) {
        if (!doc.root().contains(key)) return;
        const auto& v = doc.root()[key];
        if (!v.is_string()) doc.Fail({std::string(key)}, "expected the page's address as a string");
        into = v.get<std::string>();
        // Only pages open: an address that names a file or a program is refused here already.
        if (into.rfind("https://", 0) != 0 && into.rfind("http://", 0) != 0)
            doc.Fail({std::string(key)}, "\"" + into + "\" is not an http or https address");
    };
    read("termsOfUse", out.termsOfUse);
    read("privacyPolicy", out.privacyPolicy);
    return out;
}
