// The form of a server-list line.
#include "app/ImapListCheck.h"

#include <cstdint>

#include "base/Text.h"

namespace {

// Given to a well-formed entry whose port field does not read as a port; a field that does read
// keeps the entry's port as it came.
constexpr int32_t kDefaultImapPort = 993;

// Only ASCII letters, digits and the hyphen pass, so a name with any other character, such as a
// non-Latin letter, fails IsDnsName.
bool IsLdh(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-';
}

}  // namespace

bool IsDnsName(const std::wstring& name) {
    if (name.empty() || name.size() > 253)
        return false;
    size_t labels = 0;
    size_t start = 0;
    bool lastAllDigits = false;
    for (;;) {
        // One label per pass: a leading, trailing or doubled dot leaves an empty label, which
        // fails the length test.
        const size_t dot = name.find(L'.', start);
        const size_t end = dot == std::wstring::npos ? name.size() : dot;
        const size_t length = end - start;
        if (length == 0 || length > 63 || name[start] == L'-' || name[end - 1] == L'-')
            return false;
        lastAllDigits = true;
        for (size_t i = start; i < end; ++i) {
            if (!IsLdh(name[i]))
                return false;
            lastAllDigits = lastAllDigits && name[i] >= L'0' && name[i] <= L'9';
        }
        ++labels;
        if (dot == std::wstring::npos)
            break;
        start = dot + 1;
    }
    return labels >= 2 && !lastAllDigits;
}

bool IsPortField(const std::wstring& text) {
    std::uint16_t port = 0;
    return ReadPortNumber(text, &port);
}

bool IsWellFormedServer(const netlib::ServerListEntry& entry) {
    return IsDnsName(entry.domain) && IsDnsName(entry.host);
}

std::vector<netlib::ServerListEntry> WellFormedServers(std::vector<netlib::ServerListEntry> entries, bool* refused) {
    std::vector<netlib::ServerListEntry> good;
    size_t lines = 0;
    for (netlib::ServerListEntry& e : entries) {
        if (e.domain.empty() && e.host.empty() && e.portText.empty())
            continue;  // a blank line
        ++lines;
        if (!IsWellFormedServer(e))
            continue;
        if (!IsPortField(e.portText))
            e.port = kDefaultImapPort;
        good.push_back(std::move(e));
    }
    *refused = good.empty() || (lines - good.size()) * 2 > lines;
    if (*refused)
        good.clear();
    return good;
}
