// Hostile variants of a real ini skin, for the tests that hold the engine and the programs to a skin that lies: a
// count far beyond what the file holds, rectangles outside their pictures, an absurd font height, picture indices
// past the pictures. Each variant is written as an ini skin folder (the source's BMP files and the spoiled text)
// and as a compressed block built from the same parts without the engine's reader. Test code only.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <set>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "skin/core/CompressedSkin.h"
#include "testsupport/TestFiles.h"

namespace hostile_skin {

#ifdef TRELM_SKINSET
// The default skin's folder in the set the build drew (TRELM_SKINSET names the notifier's part as a Unix-style path
// on drive Z:): the source the tests spoil.
inline std::wstring DefaultSource() {
    std::wstring w;
    for (const char* p = TRELM_SKINSET; *p; ++p)
        w += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return w + L"\\23_Trelm_Graphite";
}
#endif

// What the engine does with a variant: refuse it whole, or load it with the spoiled entries in their built-in look.
enum class TOutcome { Refused, Loaded };

// A section of the skin as the spoiler meets it: its name, and for an entry the list that names it ("skinobjects"
// or "skincontrols") and its kind word; all in lower case.
struct TSection {
    std::string Name, List, Kind;
    bool IsControl() const { return List == "skincontrols"; }
    bool IsObject() const { return List == "skinobjects"; }
    bool IsMenuObject() const { return IsObject() && (Kind == "menuitem" || Kind == "mainmenubaritem"); }
    bool IsWindow() const { return Name == "popupwindow" || Name == "layerframe" || Name == "hintwindow"; }
};

struct TCase {
    const char* Name;
    TOutcome Outcome;
    // The spoiled value of a key of a section, or the value unchanged.
    std::function<std::string(const TSection& section, const std::string& key, const std::string& value)> Spoil;
    // Lines added at the start of a section ("" for none).
    std::function<std::string(const TSection& section)> Add = [](const TSection&) { return std::string(); };
};

namespace detail {

inline std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

inline bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// "l,t,r,b" of plain numbers.
inline bool IsRect(const std::string& v) {
    int fields = 1;
    for (char c : v) {
        if (c == ',')
            ++fields;
        else if (c < '0' || c > '9')
            return false;
    }
    return fields == 4 && !v.empty();
}

// Every field of a rectangle moved far past any picture.
inline std::string Outside(const std::string& v) {
    std::stringstream in(v), out;
    std::string field;
    for (int i = 0; std::getline(in, field, ','); ++i)
        out << (i ? "," : "") << std::stol(field) + 20000;
    return out.str();
}

// The lines of an ini text without their line ends.
inline std::vector<std::string> Lines(const std::string& ini) {
    std::vector<std::string> out;
    std::stringstream in(ini);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

inline bool IsHeader(const std::string& line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// Every entry section of the two lists, by name: the list and the kind word.
inline std::map<std::string, TSection> Entries(const std::vector<std::string>& lines) {
    std::map<std::string, TSection> out;
    std::string section;
    for (const std::string& line : lines) {
        if (IsHeader(line)) {
            section = Lower(line.substr(1, line.size() - 2));
            continue;
        }
        const size_t eq = line.find('='), colon = line.find(':');
        if ((section != "skinobjects" && section != "skincontrols") || eq == std::string::npos ||
            colon == std::string::npos || colon < eq)
            continue;
        const std::string name = Lower(line.substr(eq + 1, colon - eq - 1));
        out.emplace(name, TSection{name, section, Lower(line.substr(colon + 1))});
    }
    return out;
}

}  // namespace detail

// The table: each case names what it spoils and what the engine must make of it.
inline std::vector<TCase> Cases() {
    using namespace detail;
    const std::string huge = "2147483647";
    auto outside = [](bool (*where)(const TSection&)) {
        return [where](const TSection& s, const std::string&, const std::string& v) {
            return where(s) && IsRect(v) ? Outside(v) : v;
        };
    };
    auto fonts = [](bool (*where)(const TSection&)) {
        return [where](const TSection& s, const std::string& k, const std::string& v) {
            return where(s) && EndsWith(k, "fontheight") ? std::string("5000") : v;
        };
    };
    auto pictures = [](bool (*where)(const TSection&)) {
        return [where](const TSection& s, const std::string& k, const std::string& v) {
            return where(s) && EndsWith(k, "pictureindex") && v != "-1" ? std::string("999") : v;
        };
    };
    auto keep = [](const TSection&, const std::string&, const std::string& v) { return v; };
    return {
        {"objects count 2^31-1", TOutcome::Refused,
         [=](const TSection& s, const std::string& k, const std::string& v) {
             return s.Name == "skinobjects" && k == "count" ? huge : v;
         }},
        {"controls count 2^31-1", TOutcome::Refused,
         [=](const TSection& s, const std::string& k, const std::string& v) {
             return s.Name == "skincontrols" && k == "count" ? huge : v;
         }},
        {"picture names count 2^31-1", TOutcome::Refused,
         [=](const TSection& s, const std::string& k, const std::string& v) {
             return s.Name == "pictures" && k == "activepicturescount" ? huge : v;
         }},
        {"frame rectangles outside the frame picture", TOutcome::Refused,
         outside([](const TSection& s) { return s.Name == "forminfo"; })},
        {"caption object rectangles outside their pictures", TOutcome::Refused,
         outside([](const TSection& s) { return s.IsObject() && !s.IsMenuObject(); })},
        {"control rectangles outside their pictures", TOutcome::Loaded,
         outside([](const TSection& s) { return s.IsControl(); })},
        {"control font height 5000", TOutcome::Loaded, fonts([](const TSection& s) { return s.IsControl(); })},
        {"menu and hint font height 5000", TOutcome::Loaded,
         fonts([](const TSection& s) { return s.IsMenuObject() || s.Name == "hintwindow"; })},
        {"caption font height 5000", TOutcome::Refused, fonts([](const TSection& s) { return s.Kind == "caption"; })},
        {"control picture index out of range", TOutcome::Loaded,
         pictures([](const TSection& s) { return s.IsControl(); })},
        {"popup, hint and layer picture index out of range", TOutcome::Loaded,
         pictures([](const TSection& s) { return s.IsWindow(); })},
        {"caption button picture index out of range", TOutcome::Refused,
         pictures([](const TSection& s) { return s.Kind == "stdbutton"; })},
        {"control frame count 2^31-1", TOutcome::Loaded, keep,
         [=](const TSection& s) {
             return s.Kind == "button" || s.Kind == "menubutton" ? "framecount=" + huge + "\r\n" : std::string();
         }},
    };
}

// The ini text with every key=value line passed through the case's Spoil, and its lines added to each section.
inline std::string Spoiled(const std::string& ini, const TCase& c) {
    using namespace detail;
    const std::vector<std::string> lines = Lines(ini);
    const std::map<std::string, TSection> entries = Entries(lines);
    std::string out;
    TSection section;
    for (std::string line : lines) {
        if (IsHeader(line)) {
            const std::string name = Lower(line.substr(1, line.size() - 2));
            auto it = entries.find(name);
            section = it != entries.end() ? it->second : TSection{name, "", ""};
            out += line + "\r\n" + c.Add(section);
            continue;
        }
        if (const size_t eq = line.find('='); eq != std::string::npos)
            line = line.substr(0, eq + 1) + c.Spoil(section, Lower(line.substr(0, eq)), line.substr(eq + 1));
        out += line + "\r\n";
    }
    return out;
}

// The sections (lower case) whose text the case changes.
inline std::set<std::string> SpoiledSections(const std::string& ini, const TCase& c) {
    using namespace detail;
    auto bySection = [](const std::string& text) {
        std::map<std::string, std::string> out;
        std::string section;
        for (const std::string& line : Lines(text)) {
            if (IsHeader(line))
                section = Lower(line.substr(1, line.size() - 2));
            else
                out[section] += line + "\n";
        }
        return out;
    };
    const auto before = bySection(ini), after = bySection(Spoiled(ini, c));
    std::set<std::string> out;
    for (const auto& [name, text] : after)
        if (!before.count(name) || before.at(name) != text)
            out.insert(name);
    return out;
}

// The value of key in section of an ini text ("" when absent).
inline std::string IniValue(const std::string& ini, const std::string& section, const std::string& key) {
    using namespace detail;
    std::stringstream in(ini);
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[' && line.back() == ']')
            current = Lower(line.substr(1, line.size() - 2));
        else if (const size_t eq = line.find('=');
                 eq != std::string::npos && current == section && Lower(line.substr(0, eq)) == key)
            return line.substr(eq + 1);
    }
    return {};
}

// The case written beside each other in folder: "<folder>\ini\skin.ini" with the source's BMP files, and
// "<folder>\skin.skn", a version-3 block of the source's pictures (in the source's order) and the spoiled text.
struct TWritten {
    std::wstring IniFolder, Block;
};

inline TWritten Write(const std::wstring& source, const std::wstring& folder, const TCase& c) {
    const std::string ini = trelm_test::ReadFileString(source + L"\\skin.ini");
    const std::string text = Spoiled(ini, c);
    TWritten w{folder + L"\\ini", folder + L"\\skin.skn"};
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW(w.IniFolder.c_str(), nullptr);
    WIN32_FIND_DATAW fd{};
    HANDLE found = FindFirstFileW((source + L"\\*.bmp").c_str(), &fd);
    if (found != INVALID_HANDLE_VALUE) {
        do
            CopyFileW((source + L"\\" + fd.cFileName).c_str(), (w.IniFolder + L"\\" + fd.cFileName).c_str(), FALSE);
        while (FindNextFileW(found, &fd));
        FindClose(found);
    }
    trelm_test::WriteFileBytes(w.IniFolder + L"\\skin.ini", text);
    auto picture = [&](const std::string& name) -> std::optional<std::string> {
        if (name.empty())
            return std::nullopt;
        return trelm_test::ReadFileString(source + L"\\" + std::wstring(name.begin(), name.end()));
    };
    TbsSkinContent content;
    content.Picture = picture(IniValue(ini, "pictures", "picture"));
    content.InActivePicture = picture(IniValue(ini, "pictures", "inactivepicture"));
    content.Mask = picture(IniValue(ini, "pictures", "mask"));
    const int count = std::stoi("0" + IniValue(ini, "pictures", "activepicturescount"));
    for (int i = 0; i < count; ++i)
        content.ActivePictures.push_back(*picture(IniValue(ini, "pictures", std::to_string(i))));
    content.IniText = text;
    std::string block = CompressBytes(BuildSkinContent(content));
    TbsCompressedStoredSkin stored(nullptr);
    stored.SetCompressedBytes(block);
    trelm_test::WriteFileBytes(w.Block, stored.CompressBlock());
    return w;
}

}  // namespace hostile_skin
