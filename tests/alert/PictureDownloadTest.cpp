// Pictures by http:// address: the address's form, a download from a server on loopback with its events, and the
// replies a hostile or broken server gives (an error status, a cut reply, an oversized one, bytes that are no
// picture), the owner's cancel, a picture freed while its download runs, and the popup drawing a picture that
// arrives after its message was shown.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PictureTestUtil.h"
#include "TestSupport.h"
#include "alert/AlertWindow.h"
#include "alert/HtmlPicture.h"
#include "alert/PictureDownload.h"
#include "classlib/Forms.h"
#include "classlib/ScreenGrab.h"

using nettest::ScriptConnection;
using nettest::ScriptServer;

namespace {

// Runs the GUI thread's messages (the download hands its events over through them) until done or ms passed.
bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            return true;
        if (GetTickCount64() > end)
            return false;
        Sleep(5);
    }
}

// Reads the request's header lines, then sends the reply.
ScriptServer::Handler Reply(std::function<void(ScriptConnection&)> send) {
    return [send](ScriptConnection& c) {
        std::string line;
        while (c.ReadLine(&line) && !line.empty()) {
        }
        send(c);
    };
}
ScriptServer::Handler Whole(const std::string& status, const std::string& body) {
    return Reply([status, body](ScriptConnection& c) {
        c.Send("HTTP/1.1 " + status + "\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body);
    });
}

std::wstring UrlOf(const ScriptServer& server, const std::wstring& path = L"/pic.png") {
    return L"http://127.0.0.1:" + std::to_wstring(server.Port()) + path;
}

// The events of one picture's download.
struct TEvents {
    std::vector<std::pair<uint32_t, uint32_t>> progress;
    int complete = 0, changes = 0;
    std::vector<std::wstring> errors;
    bool cancel = false;
    void Watch(THTMLPicture& p) {
        p.OnDownLoadProgress = [this](TObject*, uint32_t size, uint32_t total) { progress.emplace_back(size, total); };
        p.OnDownLoadCancel = [this](TObject*, bool& c) { c = cancel; };
        p.OnDownLoadComplete = [this](TObject*) { ++complete; };
        p.OnDownLoadError = [this](TObject*, const std::wstring& e) { errors.push_back(e); };
        p.OnChange = [this](TObject*) { ++changes; };
    }
};

TEST(PictureDownload, AddressForms) {
    const struct {
        const wchar_t* url;
        bool ok;
        bool secure;
        const wchar_t* host;
        uint16_t port;
        const wchar_t* path;
    } cases[] = {
        {L"http://example.test/a/b.png?x=1", true, false, L"example.test", 0, L"/a/b.png?x=1"},
        {L"HTTPS://example.test:8443", true, true, L"example.test", 8443, L"/"},
        {L"http://127.0.0.1:65535/", true, false, L"127.0.0.1", 65535, L"/"},
        {L"http://[::1]:8080/p", true, false, L"::1", 8080, L"/p"},
        {L"http://[::1]/p", true, false, L"::1", 0, L"/p"},
        {L"ftp://example.test/p", false},
        {L"http://", false},
        {L"http:///p", false},
        {L"http://:80/p", false},
        {L"http://user:pw@example.test/p", false},
        {L"http://example.test:0/p", false},
        {L"http://example.test:65536/p", false},
        {L"http://example.test:8x/p", false},
        {L"http://example.test:/p", false},
        {L"http://exa mple.test/p", false},
        {L"http://example.test/p\r\nX-Evil: 1", false},
        {L"http://[::1/p", false},
        {L"file://C:/x.png", false},
    };
    for (const auto& c : cases) {
        TPictureUrl u;
        const bool ok = ParsePictureUrl(c.url, &u);
        EXPECT_EQ(ok, c.ok) << std::wstring(c.url).size();
        if (!ok || !c.ok)
            continue;
        EXPECT_EQ(u.secure, c.secure);
        EXPECT_EQ(u.host, c.host);
        EXPECT_EQ(u.port, c.port);
        EXPECT_EQ(u.path, c.path);
    }
    TPictureUrl u;
    EXPECT_FALSE(ParsePictureUrl(L"http://a.test/\x7F", &u));
}

TEST(PictureDownload, APictureComesWithItsEvents) {
    const std::string png = RedPng();
    ASSERT_FALSE(png.empty());
    ScriptServer server(Whole("200 OK", png), nullptr);
    THTMLPicture pic;
    TEvents ev;
    ev.Watch(pic);
    pic.LoadFromURL(UrlOf(server));
    EXPECT_TRUE(pic.Busy());
    EXPECT_TRUE(pic.Empty());
    EXPECT_EQ(pic.URL(), UrlOf(server));
    EXPECT_EQ(pic.ID(), UrlOf(server));
    ASSERT_TRUE(PumpUntil([&] { return !pic.Busy(); }, 10000));
    EXPECT_EQ(ev.complete, 1);
    EXPECT_TRUE(ev.errors.empty());
    EXPECT_GE(ev.changes, 1);
    EXPECT_FALSE(pic.Empty());
    EXPECT_EQ(pic.Width(), 4);
    EXPECT_EQ(pic.Height(), 3);
    EXPECT_EQ(pic.Data(), png);
    ASSERT_FALSE(ev.progress.empty());
    EXPECT_EQ(ev.progress.back(), std::make_pair(static_cast<uint32_t>(png.size()), static_cast<uint32_t>(png.size())));
    // One download per picture: asking again starts none.
    pic.LoadFromURL(UrlOf(server));
    EXPECT_FALSE(pic.Busy());
    server.Stop();
    EXPECT_EQ(server.Connections(), 1);
}

// Whatever the server does, the picture ends empty with one error event and no complete event.
TEST(PictureDownload, BrokenAndHostileRepliesEndInAnError) {
    const std::string png = RedPng();
    const struct {
        const char* what;
        ScriptServer::Handler handler;
    } cases[] = {
        {"not found", Whole("404 Not Found", png)},
        {"redirect", Whole("302 Found\r\nLocation: http://127.0.0.1:9/", png)},
        {"no picture", Whole("200 OK", "<html>not a picture</html>")},
        {"cut short", Reply([png](ScriptConnection& c) {
             c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(png.size() + 1000) + "\r\n\r\n" + png);
         })},
        {"announced too long", Reply([](ScriptConnection& c) {
             c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kMaxPictureBytes + 1) + "\r\n\r\nGIF8");
             c.WaitClosed();
         })},
        {"longer than the cap, no length", Reply([](ScriptConnection& c) {
             c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
             const std::string piece(64 * 1024, 'x');
             for (std::size_t sent = 0; sent <= kMaxPictureBytes && c.Send(piece); sent += piece.size()) {
             }
         })},
        {"garbage status line", Reply([](ScriptConnection& c) { c.Send("\x01\x02\xff garbage\r\n\r\n"); })},
        {"closed at once", Reply([](ScriptConnection&) {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptServer server(c.handler, nullptr);
        THTMLPicture pic;
        TEvents ev;
        ev.Watch(pic);
        pic.LoadFromURL(UrlOf(server));
        ASSERT_TRUE(PumpUntil([&] { return !pic.Busy(); }, 20000));
        EXPECT_EQ(ev.complete, 0);
        EXPECT_EQ(ev.errors.size(), 1u);
        EXPECT_TRUE(pic.Empty());
        EXPECT_EQ(pic.Width(), 0);
    }
    // Nothing listens on the port; an address of another scheme is no download.
    for (const std::wstring& url : {std::wstring(L"http://127.0.0.1:9/pic.png"), std::wstring(L"gopher://x/pic")}) {
        THTMLPicture pic;
        TEvents ev;
        ev.Watch(pic);
        pic.LoadFromURL(url);
        ASSERT_TRUE(PumpUntil([&] { return !pic.Busy(); }, 20000));
        EXPECT_EQ(ev.errors.size(), 1u);
        EXPECT_TRUE(pic.Empty());
    }
}

// A server that sends a piece every 20 ms for four seconds.
ScriptServer::Handler Slow(std::atomic<bool>* closed) {
    return Reply([closed](ScriptConnection& c) {
        const std::string piece(1000, 'x');
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(piece.size() * 200) + "\r\n\r\n");
        for (int i = 0; i < 200 && c.Send(piece); ++i)
            Sleep(20);
        *closed = true;
    });
}

TEST(PictureDownload, TheOwnersCancelEndsItAtOnce) {
    std::atomic<bool> closed{false};
    ScriptServer server(Slow(&closed), nullptr);
    THTMLPicture pic;
    TEvents ev;
    ev.cancel = true;
    ev.Watch(pic);
    const ULONGLONG start = GetTickCount64();
    pic.LoadFromURL(UrlOf(server));
    ASSERT_TRUE(PumpUntil([&] { return !pic.Busy(); }, 10000));
    EXPECT_LT(GetTickCount64() - start, 2000u);
    EXPECT_FALSE(ev.progress.empty());
    EXPECT_EQ(ev.complete, 0);
    EXPECT_TRUE(ev.errors.empty());  // the owner asked for it
    EXPECT_TRUE(pic.Empty());
    EXPECT_TRUE(PumpUntil([&] { return closed.load(); }, 5000));
}

TEST(PictureDownload, APictureFreedWhileItsDownloadRunsEndsIt) {
    std::atomic<bool> closed{false};
    ScriptServer server(Slow(&closed), nullptr);
    auto pic = std::make_unique<THTMLPicture>();
    TEvents ev;
    ev.Watch(*pic);
    pic->LoadFromURL(UrlOf(server));
    ASSERT_TRUE(PumpUntil([&] { return !ev.progress.empty(); }, 5000));
    const ULONGLONG freed = GetTickCount64();
    pic.reset();
    // The server sees the client go long before its four seconds are over; the events left to hand over go nowhere.
    EXPECT_TRUE(PumpUntil([&] { return closed.load(); }, 5000));
    EXPECT_LT(GetTickCount64() - freed, 2000u);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(ev.complete, 0);
    EXPECT_TRUE(ev.errors.empty());
}

TEST(PictureDownload, WithoutAsynchNothingIsFetched) {
    ScriptServer server(Whole("200 OK", RedPng()), nullptr);
    THTMLPicture pic;
    pic.Asynch = false;
    pic.LoadFromURL(UrlOf(server));
    EXPECT_FALSE(pic.Busy());
    EXPECT_TRUE(pic.Empty());
    EXPECT_EQ(pic.URL(), UrlOf(server));
    PumpUntil([] { return false; }, 300);
    server.Stop();
    EXPECT_EQ(server.Connections(), 0);
}

// The popup shows a message whose picture is fetched: the picture comes a moment later and is drawn at once.
TEST(PictureDownload, ThePopupDrawsAPictureThatArrivesLater) {
    const std::string png = RedPng();
    // The picture is sent once the test has seen the message drawn without it.
    std::atomic<bool> drawnWithout{false};
    ScriptServer server(
        Reply([png, &drawnWithout](ScriptConnection& c) {
            nettest::WaitOnThread([&drawnWithout] { return drawnWithout.load(); });
            c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(png.size()) + "\r\n\r\n" + png);
        }),
        nullptr);
    Application->Initialize();
    auto window = std::make_unique<TAlertWindow>(nullptr);
    window->SetBounds(100, 100, 300, 140);
    window->AlertMessages()->Add(L"<img src=\"" + UrlOf(server) + L"\" width=\"40\" height=\"30\">");
    window->SetActiveMessage(1);
    window->SetVisible(true);
    ShowWindow(window->Handle(), SW_SHOWNOACTIVATE);
    const TRect text = window->MessageRect();
    RECT shown{100 + text.Left, 100 + text.Top, 100 + text.Left + 40, 100 + text.Top + 30};
    auto redPixels = [&] {
        int n = 0;
        for (std::uint32_t p : GrabScreen(shown))
            n += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
        return n;
    };
    PumpUntil([] { return false; }, 100);
    EXPECT_LT(redPixels(), 10);  // not there yet
    drawnWithout = true;
    EXPECT_TRUE(PumpUntil([&] { return redPixels() > 40 * 30 / 2; }, 10000)) << redPixels();
    window.reset();
}

}  // namespace
