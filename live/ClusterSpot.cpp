#include "live/ClusterSpot.h"

#include "live/DecodeText.h"

#include "support/Ascii.h"
#include "text/Cp1250.h"
#include "text/TextCodec.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace zort::live {
namespace {

constexpr std::string_view kSpotStart = "DX de ";
constexpr std::string_view kCc11Start = "CC11^";

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        const std::size_t start = at;
        while (at < text.size() && text[at] != ' ')
            ++at;
        if (at > start)
            words.push_back(text.substr(start, at - start));
    }
    return words;
}

// The comment as UTF-8 with blanks run together: a line that is no UTF-8
// is read as Windows-1250, as Polish clusters write it.
std::string CleanComment(std::string_view text) {
    const std::string utf8 = IsValidUtf8(text) ? std::string(text) : Cp1250ToUtf8(text);
    std::string clean;
    for (const char c : utf8) {
        const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        const char kept = control ? ' ' : c;
        if (kept == ' ' && (clean.empty() || clean.back() == ' '))
            continue;
        clean.push_back(kept);
    }
    while (!clean.empty() && clean.back() == ' ')
        clean.pop_back();
    return clean;
}

std::optional<double> Frequency(std::string_view text) {
    double kHz = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), kHz);
    if (error != std::errc() || end != text.data() + text.size() || kHz <= 0 || kHz > 1e8)
        return std::nullopt;
    return kHz;
}

bool IsTime(std::string_view word) {
    return word.size() == 5 && ascii::IsDigits(word.substr(0, 4)) && word[4] == 'Z';
}

std::optional<Spot> Made(std::string_view spotter, double kHz, std::string_view call,
                         std::string_view comment, std::string_view time) {
    // Clusters pass calls on as their users type them, small letters too.
    if (!LooksLikeCall(ascii::Upper(call)))
        return std::nullopt;
    Spot spot;
    spot.spotter = std::string(spotter);
    spot.skimmer = spotter.ends_with("-#");
    spot.kHz = kHz;
    spot.call = ascii::Upper(call);
    spot.comment = CleanComment(comment);
    spot.time = std::string(time);
    return spot;
}

// "DX de SP9ABC:    14025.0  SP5XYZ       CW 599           1234Z", read by
// its words rather than its columns, since servers and long calls move
// them: the spotter up to the colon, the frequency, the call, then the
// comment up to the time. A locator may follow the time.
std::optional<Spot> ReadDxDe(std::string_view line) {
    const std::string_view rest = line.substr(kSpotStart.size());
    const auto colon = rest.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    const std::string_view spotter = ascii::Trimmed(rest.substr(0, colon));
    const std::string_view after = rest.substr(colon + 1);
    const auto words = Words(after);
    if (words.size() < 2)
        return std::nullopt;
    const auto kHz = Frequency(words[0]);
    if (!kHz)
        return std::nullopt;
    // The comment runs from after the call to the time (the last word, or
    // the last but one when a locator follows it).
    const char* commentStart = words[1].data() + words[1].size();
    const char* commentEnd = after.data() + after.size();
    std::string_view time;
    for (std::size_t back = 1; back <= 2 && back + 1 < words.size(); ++back) {
        if (IsTime(words[words.size() - back])) {
            time = words[words.size() - back];
            commentEnd = time.data();
            break;
        }
    }
    return Made(spotter, *kHz, words[1],
                std::string_view(commentStart, static_cast<std::size_t>(commentEnd - commentStart)),
                time);
}

// "CC11^14025.0^SP5XYZ^ 3-Jan-2027^1234Z^CW 599^SP9ABC^…": frequency,
// call, date, time, comment, spotter, then fields a user needs not.
std::optional<Spot> ReadCc11(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = kCc11Start.size();
    while (fields.size() < 6) {
        const auto caret = line.find('^', at);
        fields.push_back(line.substr(at, caret == std::string_view::npos ? line.npos : caret - at));
        if (caret == std::string_view::npos)
            break;
        at = caret + 1;
    }
    if (fields.size() < 6)
        return std::nullopt;
    const auto kHz = Frequency(ascii::Trimmed(fields[0]));
    if (!kHz)
        return std::nullopt;
    const std::string_view time = ascii::Trimmed(fields[3]);
    return Made(ascii::Trimmed(fields[5]), *kHz, ascii::Trimmed(fields[1]), fields[4],
                IsTime(time) ? time : std::string_view());
}

std::string_view WithoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == '\a' ||
                             line.back() == ' '))
        line.remove_suffix(1);
    return line;
}

} // namespace

std::optional<Spot> ReadSpot(std::string_view line) {
    line = WithoutLineEnd(line);
    // Some servers ring a bell before the line too.
    while (!line.empty() && line.front() == '\a')
        line.remove_prefix(1);
    if (line.starts_with(kSpotStart))
        return ReadDxDe(line);
    if (line.starts_with(kCc11Start))
        return ReadCc11(line);
    return std::nullopt;
}

std::string SpotLine(const Spot& spot) {
    // DXSpider's columns: the frequency ends at column 24, the call starts
    // at 26, the comment at 39 and the time at 70.
    char frequency[32];
    std::snprintf(frequency, sizeof frequency, "%8.1f", spot.kHz);
    std::string line(kSpotStart);
    auto padTo = [&line](std::size_t column) {
        if (line.size() < column)
            line.append(column - line.size(), ' ');
    };
    line.append(spot.spotter).append(":");
    padTo(16);
    line.append(frequency).append("  ").append(spot.call);
    padTo(38);
    line.append(" ").append(spot.comment, 0, 30);
    padTo(69);
    line.append(" ").append(spot.time.empty() ? std::string_view("0000Z") : spot.time);
    line.append("\r\n");
    return line;
}

std::optional<SpotMode> ModeOfSpot(const Spot& spot) {
    for (const std::string_view word : Words(spot.comment)) {
        if (const auto choice = ham::ParseModeChoice(word)) {
            const std::string name = choice->named.empty()
                                         ? std::string(ham::ModeGroupName(choice->group))
                                         : choice->named;
            return SpotMode{name, choice->group};
        }
    }
    if (const auto group = ham::BandPlanGroup(spot.kHz))
        return SpotMode{std::string(ham::ModeGroupName(*group)), *group};
    return std::nullopt;
}

std::optional<std::string> CountyReferenceIn(std::string_view comment) {
    // Longest first, so that "POWIAT" is not read as "POW".
    constexpr std::string_view kMarkers[] = {"POWIAT", "POW.", "POW", "CNTY", "ZORT"};
    const auto words = Words(comment);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string upper = ascii::Upper(words[i]);
        for (const std::string_view marker : kMarkers) {
            if (!upper.starts_with(marker))
                continue;
            // "ZORT KK", "ZORT:KK", "ZORT: KK", "pow.KK"; "POWER" is no marker.
            std::string_view value = words[i].substr(marker.size());
            if (!value.empty() && std::string_view(":=-").find(value[0]) != value.npos)
                value.remove_prefix(1);
            else if (!value.empty() && !marker.ends_with('.'))
                break;
            if (value.empty() && i + 1 < words.size())
                value = words[i + 1];
            if (value.empty())
                break;
            // A designator after "ZORT"; after "powiat" a county's name or
            // designator, as CNTY holds it.
            if (marker == "ZORT")
                return value.size() == 2 ? std::optional(ascii::Upper(value)) : std::nullopt;
            return std::string(value);
        }
    }
    return std::nullopt;
}

} // namespace zort::live
