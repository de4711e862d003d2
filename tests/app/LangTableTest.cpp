// The language table: built-in tables applied in order, language files (good, short, bad lines, missing),
// the line checks against each element's maximum, the centred tab captions and "yazik.txt".
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "app/LangTable.h"

using trelm_test::TTempDir;
using trelm_test::WriteFileBytes;

namespace {

// Records what applying a language does to the window.
class RecordingSink : public TLanguageSink {
  public:
    // One entry is recorded per Apply, so the tests can check that the skin engine's texts were
    // switched exactly once and to which built-in index.
    void SetResourceStrings(uint8_t langIndex) override { resourceLangs.push_back(langIndex); }
    void ShowWarning(const std::wstring& text) override { warnings.push_back(text); }
    // The key is the entry's targets, a blank-separated list of element names such as "Button_Prim
    // Button_PrimN". The vector keeps the order of application so a test can see where applying
    // stopped, while the map keeps the last text given to each key.
    void ApplyText(const TLangApplyEntry& entry, const std::wstring& text) override {
        applied.push_back(entry.targets);
        texts[entry.targets] = text;
    }
    std::vector<int> resourceLangs;  // the built-in language of the skin engine's texts, per apply
    std::vector<std::wstring> warnings;
    std::vector<std::wstring> applied;
    std::map<std::wstring, std::wstring> texts;
};

// The bytes come out as little-endian UTF-16, low byte first, so the byte order mark becomes FF
// FE. Each line ends in CR LF, the last one too. For example, {L"a"} gives FF FE 61 00 0D 00 0A
// 00.
std::string Utf16File(const std::vector<std::wstring>& lines, bool bom = true) {
    std::string bytes;
    auto put = [&bytes](wchar_t c) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    };
    if (bom)
        put(0xFEFF);
    for (const std::wstring& line : lines) {
        for (wchar_t c : line)
            put(c);
        put(L'\r');
        put(L'\n');
    }
    return bytes;
}

// 88 distinct lines, each short enough for every element.
std::vector<std::wstring> FileLines() {
    std::vector<std::wstring> lines;
    // Line i holds "L" followed by i, so any text seen in the window tells which file line it came
    // from; the caption shows "L1", for instance.
    for (int i = 0; i < kLangLineCount; ++i)
        lines.push_back(L"L" + std::to_wstring(i));
    return lines;
}

TEST(LangTable, BuiltInTablesApplyCompletely) {
    // Every built-in index from 0 to kLangIndexMax must have a table whose lines are all present
    // and non-empty. Applied with no language file, it must raise no warning and apply every entry
    // of kLangApplyOrder.
    for (uint8_t index = 0; index <= kLangIndexMax; ++index) {
        const TLangTable* table = BuiltInLangTable(index);
        ASSERT_NE(table, nullptr);
        for (int n = 0; n < kLangLineCount; ++n)
            EXPECT_TRUE((*table)[n] && *(*table)[n]) << "language " << int(index) << " line " << n;
        TSettings settings;
        settings.LangIndex = index;
        RecordingSink sink;
        TLanguage lang;
        lang.Apply(settings, L"C:\\nowhere", sink);
        // The streamed message is evaluated only when the expectation fails, so warnings[0] is
        // read only when a warning exists.
        EXPECT_TRUE(sink.warnings.empty())
            << int(index) << ": " << std::string(sink.warnings[0].begin(), sink.warnings[0].end());
        EXPECT_EQ(sink.applied.size(), kLangApplyOrder.size());
        EXPECT_EQ(sink.resourceLangs, std::vector<int>{index});  // the skin engine's texts in the same language
        EXPECT_EQ(lang.LangLine(87), (*table)[87]);
    }
    // Index 3 has no built-in table; the test below shows what Apply does with such an index.
    EXPECT_EQ(BuiltInLangTable(3), nullptr);
}

TEST(LangTable, KnownTextsOfEachLanguage) {
    struct Case {
        uint8_t index;
        const wchar_t* caption;
        const wchar_t* mailTab;
        const wchar_t* apply;
    };
    // Tab captions are centred to width 20, which is why the mail tab carries blanks on both
    // sides.
    const Case cases[] = {
        {0, L"Внимание", L"        Почта        ", L"Применить / Сохранить"},
        {1, L"Увага", L"       Асноўныя       ", L"Прымяніць / Захаваць"},
        {2, L"Увага", L"       Основні       ", L"Застосувати / Зберегти"},
    };
    for (const Case& c : cases) {
        TSettings settings;
        settings.LangIndex = c.index;
        RecordingSink sink;
        TLanguage lang;
        lang.Apply(settings, L"C:\\nowhere", sink);
        EXPECT_EQ(sink.texts[L"caption"], c.caption);
        EXPECT_EQ(sink.texts[L"TabSheet_NOsn"], c.mailTab);
        EXPECT_EQ(sink.texts[L"Button_Prim Button_PrimN"], c.apply);
        EXPECT_EQ(sink.texts[L"PasswordDialog:label"], L"Пароль:");
        EXPECT_EQ(sink.texts[L"Button_Dobav Button_DobavSob"], SpaceAround(lang.LangLine(21)));
    }
}

TEST(LangTable, OtherLanguageIndexLeavesTableEmpty) {
    TSettings settings;
    settings.LangIndex = 3;
    RecordingSink sink;
    TLanguage lang;
    lang.Apply(settings, L"C:\\nowhere", sink);
    EXPECT_TRUE(lang.Lines().empty());
    EXPECT_TRUE(sink.applied.empty());
    EXPECT_EQ(lang.LangLine(1), L"");
}

TEST(LangTable, CenterText) {
    struct Case {
        std::wstring text;
        std::wstring expected;
    };
    // Traced at width 20: five letters get 8 blanks a side (21 characters in all), 20 or 21
    // characters get one blank a side, 22 stand as they are, and an empty text becomes 22 blanks.
    const Case cases[] = {
        {L"Почта", std::wstring(8, L' ') + L"Почта" + std::wstring(8, L' ')},
        {std::wstring(20, L'x'), L" " + std::wstring(20, L'x') + L" "},
        {std::wstring(21, L'x'), L" " + std::wstring(21, L'x') + L" "},
        {std::wstring(22, L'x'), std::wstring(22, L'x')},
        {L"", std::wstring(22, L' ')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CenterText(c.text, 20), c.expected) << c.text.size();
}

// The notice of a kept damaged settings file names the copy in each built-in language (Russian for any other index),
// its second line padded like every box text's.
TEST(LangTable, DamagedSettingsNoticeNamesTheKeptCopy) {
    const struct {
        uint8_t lang;
        const wchar_t* second;
    } cases[] = {{0, L"Он сохранён как Posl.vkz.bad2"},
                 {1, L"Ён захаваны як Posl.vkz.bad2"},
                 {2, L"Його збережено як Posl.vkz.bad2"},
                 {7, L"Он сохранён как Posl.vkz.bad2"}};
    for (const auto& c : cases) {
        const std::wstring text = DamagedSettingsKeptText(c.lang, L"Posl.vkz.bad2");
        // Everything from the first CR must be the padded second line, 15 blanks and then the
        // sentence. The next check finds the bare file name followed by a blank, which shows that
        // the first line names the settings file itself.
        EXPECT_EQ(text.substr(text.find(L'\r')), L"\r" + std::wstring(15, L' ') + c.second) << int{c.lang};
        EXPECT_NE(text.find(L"Posl.vkz "), std::wstring::npos) << int{c.lang};
    }
}

// Lines of a box text: split at the breaks, each later one past its 15 blanks (a line without them comes back as
// "no padding").
std::vector<std::wstring> BoxLinesOf(const std::wstring& text) {
    // The loop splits at each CR, resuming one past it, and the tail after the last CR becomes the
    // final line. A text without CR is a single line. For example, L"a\r" followed by 15 blanks
    // and L"b" gives {L"a", L"b"}.
    std::vector<std::wstring> lines;
    size_t at = 0;
    for (size_t end; (end = text.find(L'\r', at)) != std::wstring::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    lines.push_back(text.substr(at));
    for (size_t i = 1; i < lines.size(); ++i)
        lines[i] = lines[i].rfind(std::wstring(15, L' '), 0) == 0 ? lines[i].substr(15) : L"no padding";
    return lines;
}

// A save that failed says that the settings are in use but not saved, why, and until when, in each built-in language
// (Russian for any other); only a cause without words of its own carries the system's.
TEST(LangTable, SettingsNotSavedNamesTheCause) {
    const struct {
        uint8_t lang;
        TSettingsFault fault;
        const wchar_t* cause;
    } cases[] = {
        {0, TSettingsFault::ReadOnly, L"файл только для чтения."},
        {0, TSettingsFault::InUse, L"файл занят другой программой."},
        {0, TSettingsFault::Folder, L"на месте файла находится папка с тем же именем."},
        {0, TSettingsFault::AccessDenied, L"нет доступа на запись."},
        {0, TSettingsFault::DiskFull, L"на диске нет свободного места."},
        {0, TSettingsFault::Other, L"ошибка записи (The request is not supported.)"},
        {1, TSettingsFault::ReadOnly, L"файл толькі для чытання."},
        {1, TSettingsFault::InUse, L"файл заняты іншай праграмай."},
        {2, TSettingsFault::ReadOnly, L"файл лише для читання."},
        {2, TSettingsFault::InUse, L"файл зайнятий іншою програмою."},
        {2, TSettingsFault::Folder, L"на місці файлу є папка з такою ж назвою."},
        {9, TSettingsFault::DiskFull, L"на диске нет свободного места."},
    };
    const wchar_t* const kLead[] = {L"Настройки применены, но не сохранены в файл Posl.vkz:",
                                    L"Налады прыменены, але не захаваны ў файл Posl.vkz:",
                                    L"Налаштування застосовано, але не збережено у файл Posl.vkz:"};
    const wchar_t* const kAfter[] = {L"Они действуют до закрытия программы.", L"Яны дзейнічаюць да закрыцця праграмы.",
                                     L"Вони діють до закриття програми."};
    for (const auto& c : cases) {
        // Any index above 2 expects the Russian lead and closing lines, those of index 0.
        const size_t lang = c.lang <= 2 ? c.lang : 0;
        // Each notice is three box lines: the lead, the cause and when the settings stop applying.
        // Only Other wraps the system's text in parentheses after its own words.
        EXPECT_EQ(BoxLinesOf(SettingsNotSavedText(c.lang, c.fault, L"The request is not supported.")),
                  (std::vector<std::wstring>{kLead[lang], c.cause, kAfter[lang]}))
            << int{c.lang} << " " << static_cast<int>(c.fault);
    }
    // With an empty system text, Other's cause ends at its own words, with no parentheses.
    EXPECT_EQ(BoxLinesOf(SettingsNotSavedText(1, TSettingsFault::Other, L""))[1], L"памылка запісу.");
}

// A file held at start is told as held, not as damaged: at start, and when its copy is kept.
TEST(LangTable, AHeldSettingsFileIsToldAsHeld) {
    const struct {
        uint8_t lang;
        const wchar_t* atStart;
        const wchar_t* kept;
    } cases[] = {
        {0, L"Файл настроек Posl.vkz занят другой программой, и прочитать его не удалось.",
         L"Файл настроек Posl.vkz был занят при запуске и не был прочитан."},
        {1, L"Файл налад Posl.vkz заняты іншай праграмай, і прачытаць яго не ўдалося.",
         L"Файл налад Posl.vkz быў заняты пры запуску і не быў прачытаны."},
        {2, L"Файл налаштувань Posl.vkz зайнятий іншою програмою, і прочитати його не вдалося.",
         L"Файл налаштувань Posl.vkz був зайнятий під час запуску і не був прочитаний."},
    };
    for (const auto& c : cases) {
        // The held-at-start notice is three lines, and its third names the program. The kept-copy
        // notice for a held file is two lines, and its second line is the same as the ordinary
        // damaged-file notice's.
        const std::vector<std::wstring> start = BoxLinesOf(SettingsInUseText(c.lang));
        ASSERT_EQ(start.size(), 3u) << int{c.lang};
        EXPECT_EQ(start[0], c.atStart);
        EXPECT_NE(start[2].find(L"Trelm Mail"), std::wstring::npos) << int{c.lang};
        const std::vector<std::wstring> kept = BoxLinesOf(DamagedSettingsKeptText(c.lang, L"Posl.vkz.bad", true));
        ASSERT_EQ(kept.size(), 2u) << int{c.lang};
        EXPECT_EQ(kept[0], c.kept);
        EXPECT_EQ(kept[1], BoxLinesOf(DamagedSettingsKeptText(c.lang, L"Posl.vkz.bad"))[1]) << int{c.lang};
    }
}

TEST(LangFile, GoodFileReplacesTheTable) {
    TTempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File(L"my.lng"), Utf16File(FileLines())));
    TSettings settings;
    settings.LangFile = L"my.lng";  // a bare name lies in the program folder
    settings.LangIndex = 1;
    RecordingSink sink;
    TLanguage lang;
    // The temporary folder stands as the program folder, so the bare name in LangFile resolves
    // inside it.
    lang.Apply(settings, dir.Path(), sink);
    EXPECT_TRUE(sink.warnings.empty());
    EXPECT_EQ(settings.LangFile, L"my.lng");
    // The file carries no texts of the skin engine: the dialogs keep the built-in language it was chosen over,
    // not the engine's English.
    EXPECT_EQ(sink.resourceLangs, std::vector<int>{1});
    EXPECT_EQ(sink.applied.size(), kLangApplyOrder.size());
    EXPECT_EQ(sink.texts[L"caption"], L"L1");
    // A tab caption from a file is centred the same way as a built-in one; tab text comes from
    // index 14.
    EXPECT_EQ(sink.texts[L"TabSheet_NOsn"], CenterText(L"L14", 20));
    EXPECT_EQ(lang.LangLine(87), L"L87");
}

TEST(LangFile, LongLineFiveWarnsInBothLanguagesAndKeepsBuiltIn) {
    TTempDir dir;
    std::vector<std::wstring> lines = FileLines();
    lines[4] = std::wstring(181, L'ж');
    const std::wstring path = dir.File(L"bad.lng");
    ASSERT_TRUE(WriteFileBytes(path, Utf16File(lines)));
    TSettings settings;
    settings.LangIndex = 2;
    settings.LangFile = path;
    RecordingSink sink;
    TLanguage lang;
    lang.Apply(settings, L"C:\\nowhere", sink);
    ASSERT_EQ(sink.warnings.size(), 1u);
    // The warning gives the Russian text, a CR, 15 blanks and the English text, both naming the
    // 1-based line.
    EXPECT_EQ(sink.warnings[0], L"Ошибка доступа к файлу. Строка 5\r" + std::wstring(15, L' ') +
                                    L"The error of the access to file. Line 5");
    // The rejected file is forgotten, and the built-in table for LangIndex 2 is applied in full
    // instead.
    EXPECT_EQ(settings.LangFile, L"");
    EXPECT_EQ(lang.LangLine(1), L"Увага");  // the built-in Ukrainian table
    EXPECT_EQ(sink.resourceLangs, std::vector<int>{2});
    EXPECT_EQ(sink.applied.size(), kLangApplyOrder.size());
}

TEST(LangFile, BadLinesAndShortFiles) {
    struct Case {
        const char* name;
        std::vector<std::wstring> lines;
        // This counts how many entries ApplyText received before the one whose text failed its
        // element's maximum.
        size_t appliedBefore;  // entries applied before the failing one
        int errorLine;         // 1-based in the text, -1: none
    };
    std::vector<std::wstring> empty3 = FileLines();
    empty3[2] = L"";
    std::vector<std::wstring> long20 = FileLines();
    long20[20] = std::wstring(17, L'p');  // fits the dialog label (20), not Label_PNParol (15)
    std::vector<std::wstring> long1 = FileLines();
    long1[1] = std::wstring(21, L'c');  // fits a file line, not the caption
    std::vector<std::wstring> short30 = FileLines();
    short30.resize(30);
    const Case cases[] = {
        {"empty line 3", empty3, kLangApplyOrder.size(), 3},
        {"line 20 too long for its label", long20, 13, 21},
        {"caption too long", long1, 0, 2},
        {"30 lines", short30, 2, 75},
    };
    for (const Case& c : cases) {
        TTempDir dir;
        // Each case gets its own folder and leaves LangIndex at its default.
        ASSERT_TRUE(WriteFileBytes(dir.File(L"x.lng"), Utf16File(c.lines)));
        TSettings settings;
        settings.LangFile = dir.File(L"x.lng");
        RecordingSink sink;
        TLanguage lang;
        lang.Apply(settings, L"C:\\nowhere", sink);
        ASSERT_EQ(sink.warnings.size(), 1u) << c.name;
        // Only the English half of the warning is searched for the line number.
        EXPECT_NE(sink.warnings[0].find(L"Line " + std::to_wstring(c.errorLine)), std::wstring::npos) << c.name;
        EXPECT_EQ(sink.applied.size(), c.appliedBefore) << c.name;
    }
}

TEST(LangFile, LineTwentyStopsAfterTheDialogLabel) {
    TTempDir dir;
    std::vector<std::wstring> lines = FileLines();
    lines[20] = std::wstring(17, L'p');
    ASSERT_TRUE(WriteFileBytes(dir.File(L"x.lng"), Utf16File(lines)));
    TSettings settings;
    settings.LangFile = dir.File(L"x.lng");
    RecordingSink sink;
    TLanguage lang;
    // The empty program folder does not matter here because LangFile is an absolute path.
    lang.Apply(settings, L"", sink);
    // The dialog label takes the 17-character text with a colon added. Label_PNParol, whose
    // maximum is 15, is never applied, and the last entry applied is the one just before it.
    EXPECT_EQ(sink.texts[L"PasswordDialog:label"], std::wstring(17, L'p') + L":");
    EXPECT_EQ(sink.texts.count(L"Label_PNParol"), 0u);
    EXPECT_EQ(sink.applied.back(), L"Label_PNLogin ListView_Em:0");
    // The file passed the whole-file line check, so it stays chosen even though one element
    // refused its text.
    EXPECT_EQ(settings.LangFile, dir.File(L"x.lng"));  // the file itself was good
}

// A missing file raises no warning. The name is cleared, and the default index's Russian table
// applies.
TEST(LangFile, MissingFileIsDroppedSilently) {
    TSettings settings;
    settings.LangFile = L"absent.lng";
    RecordingSink sink;
    TLanguage lang;
    lang.Apply(settings, L"C:\\nowhere", sink);
    EXPECT_TRUE(sink.warnings.empty());
    EXPECT_EQ(settings.LangFile, L"");
    EXPECT_EQ(lang.LangLine(1), L"Внимание");

    settings.LangFile = L"   ";  // blank: no such file either
    // The same objects are reused: a blank name is cleared as well, and the sink still holds no
    // warning from either Apply.
    lang.Apply(settings, L"C:\\nowhere", sink);
    EXPECT_EQ(settings.LangFile, L"");
    EXPECT_TRUE(sink.warnings.empty());
}

TEST(LangFile, Splitting) {
    struct Case {
        std::string bytes;
        std::vector<std::wstring> lines;
    };
    // CR LF counts as one break, while a lone CR or LF each end a line, so LF LF yields an empty
    // line. A leading byte order mark is dropped, a final CR LF adds no empty line, and an odd
    // trailing byte ("z") is ignored.
    const Case cases[] = {
        {std::string("a\0\r\0\n\0b\0", 8), {L"a", L"b"}},
        {std::string("a\0\r\0b\0\n\0c\0", 10), {L"a", L"b", L"c"}},
        {std::string("\xFF\xFE"
                     "a\0\r\0\n\0",
                     8),
         {L"a"}},
        {std::string("a\0\n\0\n\0b\0", 8), {L"a", L"", L"b"}},
        {std::string("\x16\x04z", 3), {L"Ж"}},
        {std::string(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitLangFile(c.bytes), c.lines);
    // FirstBadLangLine gives a 0-based index (180 characters pass, 181 fail, an empty line fails)
    // and -1 when every line is good. Warnings show that index plus one.
    EXPECT_EQ(FirstBadLangLine({L"a", std::wstring(180, L'x'), std::wstring(181, L'x')}), 2);
    EXPECT_EQ(FirstBadLangLine({L"a", L"", L"b"}), 1);
    EXPECT_EQ(FirstBadLangLine({L"a"}), -1);
}

TEST(StartLanguage, FirstByteOfYazik) {
    struct Case {
        std::string bytes;
        std::optional<uint8_t> expected;
    };
    // Only the first byte counts, and only the values 0 to 2 are accepted. So 3 and the character
    // '2' are refused, later bytes are ignored, and an empty or missing file gives no value.
    const Case cases[] = {
        {std::string("\x02\0\0\0", 4), 2},   {std::string("\x01", 1), 1},
        {std::string("\0\x05", 2), 0},       {std::string("\x03\0\0\0", 4), std::nullopt},
        {std::string("2", 1), std::nullopt}, {std::string(), std::nullopt},
    };
    for (const Case& c : cases) {
        TTempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.File(L"yazik.txt"), c.bytes));
        EXPECT_EQ(ReadStartLanguage(dir.File(L"yazik.txt")), c.expected);
    }
    TTempDir dir;
    EXPECT_EQ(ReadStartLanguage(dir.File(L"yazik.txt")), std::nullopt);
}

TEST(StartLanguage, UkrainianFromYazikAppliesUkrainian) {
    TTempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File(L"yazik.txt"), std::string("\x02\0\0\0", 4)));
    TSettings settings;
    // This follows the start-up order: a value from yazik.txt replaces LangIndex before Apply, so
    // Ukrainian texts result.
    if (std::optional<uint8_t> start = ReadStartLanguage(dir.File(L"yazik.txt")))
        settings.LangIndex = *start;
    RecordingSink sink;
    TLanguage lang;
    lang.Apply(settings, dir.Path(), sink);
    EXPECT_EQ(sink.texts[L"caption"], L"Увага");
    EXPECT_EQ(sink.texts[L"TabSheet_NOsn"], CenterText(L"Основні", 20));
    EXPECT_EQ(sink.texts[L"Button_Prim Button_PrimN"], L"Застосувати / Зберегти");
}

}  // namespace
