// The form of a picture's download address.
#include "alert/PictureDownload.h"

#include "base/Text.h"

namespace {

// Lowers only ASCII A to Z in s, so prefix must be lowercase; an s shorter than prefix gives
// false.
bool StartsWithNoCase(const std::wstring& s, const wchar_t* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size())
            return false;
        wchar_t c = s[i];
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

bool ParsePictureUrl(const std::wstring& url, TPictureUrl* out) {
    *out = TPictureUrl{};
    // Any code up to the space, and DEL, rejects the whole address before it is split.
    for (wchar_t c : url)
        if (c <= L' ' || c == 0x7F)
            return false;
    std::size_t at = 0;
    if (StartsWithNoCase(url, L"http://")) {
        at = 7;
    } else if (StartsWithNoCase(url, L"https://")) {
        at = 8;
        out->secure = true;
    } else {
        return false;
    }
    const std::size_t slash = url.find(L'/', at);
    const std::wstring authority = url.substr(at, slash == std::wstring::npos ? std::wstring::npos : slash - at);
    out->path = slash == std::wstring::npos ? L"/" : url.substr(slash);
    if (authority.find(L'@') != std::wstring::npos)
        return false;
    std::wstring host = authority;
    const std::size_t colon = authority.rfind(L':');
    const bool bracketed = !authority.empty() && authority[0] == L'[';
    const std::size_t close = bracketed ? authority.find(L']') : std::wstring::npos;
    if (bracketed && close == std::wstring::npos)
        return false;
    // In a bracketed host a colon splits off the port only after the closing bracket: "[::1]:8080"
    // splits, "[::1]" keeps its colons.
    if (colon != std::wstring::npos && (!bracketed || colon > close)) {
        host = authority.substr(0, colon);
        if (!ReadPortNumber(std::wstring_view(authority).substr(colon + 1), &out->port))
            return false;
    }
    if (bracketed) {
        // Text between the bracket and the port, as in "[::1]x:80", fails here.
        if (host.size() < 2 || host.back() != L']')
            return false;
        host = host.substr(1, host.size() - 2);
    }
    if (host.empty())
        return false;
    out->host = host;
    return true;
}
