// Pictures fetched over HTTP through the network layer.
#include "alert/PictureDownload.h"

#include <windows.h>

#include "base/Utf.h"
#include "netlib/http_client.h"

// The deadline is an absolute tick value, fixed once here before the request starts.
TPictureFetch FetchPicture(const std::wstring& url, const std::function<bool(std::size_t, std::size_t)>& progress) {
    TPictureFetch result;
    TPictureUrl u;
    if (!ParsePictureUrl(url, &u)) {
        result.error = L"not an http or https address";
        return result;
    }
    netlib::HttpGetOptions options;
    options.timeoutMs = kPictureStepMs;
    options.maxBody = kMaxPictureBytes;
    options.secure = u.secure;
    options.deadlineTick = GetTickCount64() + kPictureDeadlineMs;
    std::size_t announced = 0;
    // Keeps the last announced length for the check below; with no caller callback the download
    // never cancels.
    options.progress = [&](std::size_t received, std::size_t length) {
        announced = length;
        return !progress || progress(received, length);
    };
    const netlib::NetStatus st = netlib::HttpGet(u.host, u.port, u.path, options, &result.bytes);
    if (!st) {
        // Drops any partial body so a failed fetch never hands back bytes.
        result.bytes.clear();
        result.cancelled = st.code == netlib::NetCode::Cancelled;
        result.error = Utf8ToWide(st.detail.empty() ? std::string("download failed") : st.detail);
        return result;
    }
    // An announced length of 0 skips this check; otherwise, say 5000 announced and 4096 received,
    // the fetch fails.
    if (announced != 0 && result.bytes.size() != announced) {
        result.bytes.clear();
        result.error = L"the reply ended before its announced length";
        return result;
    }
    result.ok = true;
    return result;
}
