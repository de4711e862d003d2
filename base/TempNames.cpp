/*
 * Builds and reads back the temporary names of a file from one table of suffixes, each kind with a
 * head written before the process id and a tail after it. TempNameOf appends head, decimal pid and
 * tail. ParseTempNameOf tries each given file name as a prefix, then each suffix's head and tail,
 * and accepts a name only when the digits between them read back the way TempNameOf writes them.
 * LeftoverAction then chooses from the kind and whether the file's own name is taken.
 */
#include "base/TempNames.h"

#include "base/PathRules.h"

namespace {

// One kind's suffix: Head goes before the pid and Tail after it; an empty Tail means the name ends
// with the pid.
struct TSuffix {
    TTempKind Kind;
    const wchar_t* Head;
    const wchar_t* Tail;
};
constexpr TSuffix kSuffixes[] = {
    {TTempKind::SetupNew, L".setup", L".new"},
    {TTempKind::SetupOld, L".setup", L".old"},
    {TTempKind::UninstallAside, L".uninstall", L""},
};

// The process id written as TempNameOf writes it: decimal digits without a leading zero, within 32 bits.
std::optional<std::uint32_t> ParsePid(const std::wstring& digits) {
    // std::to_wstring writes a 32-bit value in at most ten digits and never with a leading zero,
    // so anything else is no name of ours.
    if (digits.empty() || digits.size() > 10 || digits[0] == L'0')
        return std::nullopt;
    std::uint64_t value = 0;
    for (const wchar_t c : digits) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        // Ten digits fit in 64 bits, so the value cannot wrap before the range check: "4294967296"
        // reaches 359 and is refused there.
        value = value * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    if (value > 0xFFFFFFFFu)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::wstring TempNameOf(const std::wstring& File, TTempKind Kind, std::uint32_t Pid) {
    for (const TSuffix& s : kSuffixes)
        if (s.Kind == Kind)
            return File + s.Head + std::to_wstring(Pid) + s.Tail;
    // A kind missing from the table leaves File as it is.
    return File;
}

std::optional<TTempName> ParseTempNameOf(const std::wstring& Name, const std::vector<std::wstring>& Files) {
    for (const std::wstring& own : Files) {
        // The file's own name, with nothing after it, is no temporary name.
        if (Name.size() <= own.size() || !SameFileName(Name.substr(0, own.size()), own))
            continue;
        const std::wstring suffix = Name.substr(own.size());
        for (const TSuffix& s : kSuffixes) {
            const std::wstring head = s.Head, tail = s.Tail;
            // At least one digit must lie between head and tail. With own "a.lnk" and Name
            // "a.lnk.setup12.old", SetupNew fails on its tail ".new", then SetupOld matches and
            // reads "12". An empty tail compares as equal to an empty string.
            if (suffix.size() <= head.size() + tail.size() || !SameFileName(suffix.substr(0, head.size()), head) ||
                !SameFileName(suffix.substr(suffix.size() - tail.size()), tail))
                continue;
            const std::optional<std::uint32_t> pid =
                ParsePid(suffix.substr(head.size(), suffix.size() - head.size() - tail.size()));
            if (pid)
                return TTempName{own, s.Kind, *pid};
        }
    }
    return std::nullopt;
}

std::optional<TTempName> ParseNewFileNameOf(const std::wstring& Name, const std::vector<std::wstring>& Files) {
    std::optional<TTempName> name = ParseTempNameOf(Name, Files);
    // Any other kind is refused, and no match stays no match.
    if (name && name->Kind != TTempKind::SetupNew)
        return std::nullopt;
    return name;
}

TLeftoverAction LeftoverAction(const TTempName& Name, bool FileExists) {
    // A new file is deleted whatever the name, and a file set aside is deleted when its name is
    // taken; otherwise it is put back.
    if (Name.Kind == TTempKind::SetupNew || FileExists)
        return TLeftoverAction::Delete;
    return TLeftoverAction::PutBack;
}
