// Which lines of a downloaded IMAP server list are taken: those with a mail domain and a host name (a port field
// that is missing or not a port 1 to 65535 gives the port 993, as the list's readers always did), and none at all
// when most lines are junk, so that random bytes from the host never become servers. Pure; any thread.
#pragma once

#include <string>
#include <vector>

#include "netlib/http_serverlist.h"

// A DNS name of at least two labels: each 1 to 63 letters, digits or hyphens, not beginning or ending with a hyphen;
// 253 characters at most; the last label not all digits (an address is not a name).
bool IsDnsName(const std::wstring& name);

// A port field: decimal digits of a value 1 to 65535.
bool IsPortField(const std::wstring& text);

// A line whose domain and host are in their forms (the port does not decide).
bool IsWellFormedServer(const netlib::ServerListEntry& entry);

// The well-formed entries of a parsed list, each whose port field is not a port given the port 993. Blank lines do
// not count; when more than half of the other lines are not well formed, or none is, the whole list is refused:
// *refused is set and nothing is returned.
std::vector<netlib::ServerListEntry> WellFormedServers(std::vector<netlib::ServerListEntry> entries, bool* refused);
