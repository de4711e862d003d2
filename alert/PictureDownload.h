// The fetch behind THTMLPicture's download thread: a picture by an http:// or https:// URL, bounded in size and
// time, with progress and cancel. Index: kMaxPictureBytes, TPictureUrl, ParsePictureUrl, TPictureFetch,
// FetchPicture.
//
// Contract: ParsePictureUrl is pure; FetchPicture blocks and may be called from any thread; the bytes belong to the
// caller. A build without the network layer links a FetchPicture that always fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The largest picture fetched; a longer reply fails.
inline constexpr std::size_t kMaxPictureBytes = 8u << 20;
// Each of resolve, connect, send and receive, and the whole exchange however slowly the server sends.
inline constexpr unsigned kPictureStepMs = 10000;
inline constexpr unsigned kPictureDeadlineMs = 30000;

struct TPictureUrl {
    bool secure = false;
    std::wstring host;
    std::uint16_t port = 0;  // 0: the scheme's default
    std::wstring path;       // "/" at least
};
// "http://host[:port][/path]" or "https://...", the scheme in any case; false for any other scheme, an empty or
// blank host, a user part ("user@host"), a port that is not 1 to 65535, or a control character or blank anywhere.
bool ParsePictureUrl(const std::wstring& url, TPictureUrl* out);

struct TPictureFetch {
    bool ok = false;
    bool cancelled = false;
    std::string bytes;   // the whole reply body when ok
    std::wstring error;  // why it failed (English, for the OnDownLoadError event)
};
// Fetches url. progress(received, announced) runs after every piece (announced 0 when the server gave no length);
// false cancels. A reply shorter than it announced, longer than kMaxPictureBytes, or not ended within
// kPictureDeadlineMs fails.
TPictureFetch FetchPicture(const std::wstring& url, const std::function<bool(std::size_t, std::size_t)>& progress);
