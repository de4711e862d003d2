// Pictures by URL in a build without the network layer: every fetch fails.
#include "alert/PictureDownload.h"

TPictureFetch FetchPicture(const std::wstring&, const std::function<bool(std::size_t, std::size_t)>&) {
    TPictureFetch result;
    result.error = L"this build has no network layer";
    return result;
}
