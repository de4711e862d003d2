// skin_tool as a program: info prints a skin as JSON, pack and unpack convert between an ini folder and a block,
// and a skin the engine refuses ends with a non-zero exit and the loader's error; skinform_demo ends the same way on
// a skin the engine refuses.
#include <string>

#include <gtest/gtest.h>

#include "base/Files.h"
#include "base/Utf.h"
#include "testsupport/TestFiles.h"
#include "tests/TestProcess.h"
#include "tests/skin/core/HostileSkins.h"
#include "tests/skin/core/SkinDataFixtures.h"

namespace {

using namespace skin_fixture;

// code is the program's exit code; out and err hold the raw bytes it wrote to standard output and
// standard error.
struct ToolResult {
    DWORD code;
    std::string out, err;
};

// Program (beside the test program) with args, its standard streams in files of dir.
ToolResult RunToolProgram(const trelm_test::TTempDir& dir, const std::wstring& program, const std::wstring& args) {
    // The program is looked up beside the test program, and its path is quoted so a folder with
    // blanks stays one argument.
    const std::wstring exe = ProgramFolder() + program;
    std::wstring command = L"\"" + exe + L"\" " + args;
    // The handles are made inheritable so the child can write to them through
    // STARTF_USESTDHANDLES. CREATE_ALWAYS empties out.txt and err.txt, so several runs in one
    // folder each see only their own output.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out =
        CreateFileW(dir.File(L"out.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE err =
        CreateFileW(dir.File(L"err.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = err;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    const trelm_test::TProgramRun run = trelm_test::RunProgram(exe, command, 60000, &si);
    // GetLastError is read before CloseHandle, which could overwrite it.
    const DWORD startError = run.Started ? 0 : GetLastError();
    // The parent's handles are closed on both paths, including when the program did not start.
    CloseHandle(out);
    CloseHandle(err);
    auto text = [&](const wchar_t* name) {
        trelm_test::Bytes b = trelm_test::ReadFileBytes(dir.File(name));
        return std::string(b.begin(), b.end());
    };
    // With no started program there is nothing to read, so the error text names the program and
    // the start error instead.
    if (!run.Started)
        return {run.ExitCode, "", WideToUtf8(program) + " did not start: error " + std::to_string(startError)};
    return {run.ExitCode, text(L"out.txt"), text(L"err.txt")};
}

ToolResult RunTool(const trelm_test::TTempDir& dir, const std::wstring& args) {
    return RunToolProgram(dir, L"skin_tool.exe", args);
}

std::wstring Quoted(const std::wstring& path) {
    return L"\"" + path + L"\"";
}

// One skin goes round: info on the ini folder, pack to s.skn, info on the block, unpack to a
// folder, info again. The JSON checks look for exact substrings, so the tool's spacing and key
// order inside each object are part of what is tested.
TEST(SkinTool, PackInfoAndUnpackGoThroughTheEngine) {
    trelm_test::TTempDir work, skin;
    WriteSkinFolder(skin);
    ToolResult info = RunTool(work, L"info " + Quoted(skin.Path()));
    ASSERT_EQ(info.code, 0u) << info.err;
    EXPECT_NE(info.out.find("\"name\": \"Fixture Skin\""), std::string::npos);
    EXPECT_NE(info.out.find("\"format\": \"ini\""), std::string::npos);
    EXPECT_NE(info.out.find("{\"name\": \"frame.bmp\", \"width\": 40, \"height\": 30}"), std::string::npos);
    EXPECT_NE(info.out.find("{\"name\": \"listbox\", \"kind\": \"listbox\""), std::string::npos);
    EXPECT_NE(info.out.find("\"ClRect\": [3,4,30,20]"), std::string::npos);

    ToolResult packed = RunTool(work, L"pack " + Quoted(skin.Path()) + L" " + Quoted(work.File(L"s.skn")));
    ASSERT_EQ(packed.code, 0u) << packed.out << packed.err;
    trelm_test::Bytes block = trelm_test::ReadFileBytes(work.File(L"s.skn"));
    // The block must be longer than 10 bytes before the fixed bytes at offsets 0, 8 and 9 are
    // compared.
    ASSERT_GT(block.size(), 10u);
    EXPECT_EQ(block[0], 3);
    EXPECT_EQ(block[8], 0x78);
    EXPECT_EQ(block[9], 0xDA);
    ToolResult packedInfo = RunTool(work, L"info " + Quoted(work.File(L"s.skn")));
    ASSERT_EQ(packedInfo.code, 0u) << packedInfo.err;
    EXPECT_NE(packedInfo.out.find("\"format\": \"compressed\""), std::string::npos);
    EXPECT_NE(packedInfo.out.find("\"version\": 3"), std::string::npos);

    ToolResult unpack = RunTool(work, L"unpack " + Quoted(work.File(L"s.skn")) + L" " + Quoted(work.File(L"out")));
    ASSERT_EQ(unpack.code, 0u) << unpack.out << unpack.err;
    ToolResult unpacked = RunTool(work, L"info " + Quoted(work.File(L"out")));
    ASSERT_EQ(unpacked.code, 0u) << unpacked.err;
    // Everything after the format lines agrees.
    auto tail = [](const std::string& s) { return s.substr(s.find("\"name\"")); };
    EXPECT_EQ(tail(unpacked.out), tail(info.out));
}

// An entry the engine leaves in its built-in look is listed under "fallbacks", an empty section as one with a value
// outside its picture.
TEST(SkinTool, InfoListsTheEntriesLeftInTheirBuiltInLook) {
    trelm_test::TTempDir work, skin;
    std::string text = SkinIni();
    // The button section is cut to its header, so it has no picture index and the expected message
    // shows pictureindex=-1. The listbox skinrect bottom goes from 10 to 99, past its 20x10
    // picture; 45 is the length of the replaced listbox text, header and both lines with their
    // \r\n.
    const std::string button = "[button]\r\npictureindex=0\r\nskinrect=0,0,20,10\r\nfontstyle=fsbold,fsunderline\r\n";
    text.replace(text.find(button), button.size(), "[button]\r\n");
    text.replace(text.find("[listbox]\r\npictureindex=0\r\nskinrect=0,0,20,10"), 45,
                 "[listbox]\r\npictureindex=0\r\nskinrect=0,0,20,99");
    WriteSkinFolder(skin, text);
    ToolResult info = RunTool(work, L"info " + Quoted(skin.Path()));
    ASSERT_EQ(info.code, 0u) << info.err;
    const size_t fallbacks = info.out.find("\"fallbacks\": [");
    ASSERT_NE(fallbacks, std::string::npos) << info.out;
    const std::string listed = info.out.substr(fallbacks);
    EXPECT_NE(listed.find("\"[button] pictureindex=-1 names no picture to draw the entry from\""), std::string::npos)
        << listed;
    EXPECT_NE(listed.find("\"[listbox] skinrect=0,0,20,99 lies outside its picture (20x10)\""), std::string::npos)
        << listed;
    // A button left in its built-in look is no longer listed among the entries at all.
    EXPECT_EQ(info.out.find("{\"name\": \"button\", \"kind\""), std::string::npos);
}

TEST(SkinTool, ARefusedSkinExitsNonZeroWithTheLoadersError) {
    trelm_test::TTempDir work;
    // v4 sets the content's first byte to 4 and cut keeps half the block. Along with the preset
    // dictionary fixture, a folder whose ini has only a VERSION section and a file that does not
    // exist, each target must be refused with its own message.
    std::string v4 = BuildSkinContent(FixtureContent());
    v4[0] = 4;
    WriteText(work.File(L"v4.skn"), BlockOf(v4));
    std::string cut = BlockOf(BuildSkinContent(FixtureContent()));
    WriteText(work.File(L"cut.skn"), cut.substr(0, cut.size() / 2));
    trelm_test::TTempDir notSkin;
    WriteText(notSkin.File(L"skin.ini"), "[VERSION]\r\nver=1\r\n");
    struct Case {
        std::wstring target;
        const char* mentions;
    } cases[] = {
        {work.File(L"v4.skn"), "newer version"},
        {work.File(L"cut.skn"), "past the end"},
        {TRELM_SKIN_FIXTURES L"/preset_dictionary.skn", "preset dictionary"},
        {notSkin.Path(), "is not a skin"},
        {work.File(L"missing.skn"), "missing.skn"},
    };
    // Every refusal ends with exit code 2, the message on standard error and nothing on standard
    // output, while an unknown command ends with 1.
    for (const auto& c : cases) {
        ToolResult r = RunTool(work, L"info " + Quoted(c.target));
        EXPECT_EQ(r.code, 2u) << c.mentions;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_EQ(RunTool(work, L"frobnicate").code, 1u);
}

// A skin that claims 2^31 - 1 entries or pictures is refused at once, as an ini folder and as a block: the tool
// ends (instead of walking the count) with the loader's error naming the count.
TEST(SkinTool, ASkinClaimingMoreEntriesThanItHoldsIsRefusedAtOnce) {
    trelm_test::TTempDir work;
    const std::wstring source = hostile_skin::DefaultSource();
    int n = 0;
    // Only the refused cases whose name mentions "count 2^31" are used, each written to its own
    // numbered folder; the closing check that n is 3 keeps a renamed case from silently dropping
    // out.
    for (const hostile_skin::TCase& c : hostile_skin::Cases()) {
        if (std::string(c.Name).find("count 2^31") == std::string::npos || c.Outcome != hostile_skin::TOutcome::Refused)
            continue;
        const hostile_skin::TWritten w = hostile_skin::Write(source, work.File(std::to_wstring(n++)), c);
        // Each case is tried both as an ini folder and as a packed block.
        for (const std::wstring& target : {w.IniFolder, w.Block}) {
            SCOPED_TRACE(c.Name);
            ToolResult r = RunTool(work, L"info " + Quoted(target));
            EXPECT_EQ(r.code, 2u);
            EXPECT_NE(r.err.find("=2147483647 counts more items than the section holds"), std::string::npos) << r.err;
        }
    }
    EXPECT_EQ(n, 3);
}

// skinform_demo refuses what the engine refuses before it shows anything: the loader's message and exit code 2.
TEST(SkinformDemo, ARefusedSkinEndsWithTheLoadersMessageAndExitCode2) {
    trelm_test::TTempDir work, noPicture, badFrame, notSkin;
    // noPicture lacks btn.bmp, badFrame changes clientrect=-3,4,30,20 (21 characters) to
    // 3,4,300,20, and notSkin has only a VERSION section; each message must name what was refused.
    WriteSkinFolder(noPicture);
    DeleteFileW(noPicture.File(L"btn.bmp").c_str());
    std::string frame = SkinIni();
    frame.replace(frame.find("clientrect=-3,4,30,20"), 21, "clientrect=3,4,300,20");
    WriteSkinFolder(badFrame, frame);
    WriteText(notSkin.File(L"skin.ini"), "[VERSION]\r\nver=1\r\n");
    struct Case {
        std::wstring ini;
        const char* mentions;
    } cases[] = {
        {noPicture.File(L"skin.ini"), "btn.bmp"},
        {badFrame.File(L"skin.ini"), "[FORMINFO] clientrect=3,4,300,20"},
        {notSkin.File(L"skin.ini"), "is not a skin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mentions);
        // skinform_demo is given the path of skin.ini itself, not of its folder as skin_tool is.
        ToolResult r = RunToolProgram(work, L"skinform_demo.exe", Quoted(c.ini) + L" --quit-after 1");
        EXPECT_EQ(r.code, 2u);
        // Every message carries the "skinform_demo: " prefix besides the part naming what was
        // refused.
        EXPECT_NE(r.err.find("skinform_demo: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    }
}

}  // namespace
