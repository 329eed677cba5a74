#include "live/DecodeText.h"

#include <vector>

namespace zort::live {

namespace {

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    // A decode is one short line; more than a few words is no standard message.
    constexpr std::size_t kMostWords = 8;
    for (const char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
            if (words.size() > kMostWords)
                return {};
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

// A hashed call as WSJT-X prints it: "<SP9XYZ/P>"; "<...>" stands for a
// call it could not resolve.
std::string Unbracketed(const std::string& word) {
    if (word.size() > 2 && word.front() == '<' && word.back() == '>')
        return word.substr(1, word.size() - 2);
    return word;
}

bool IsGrid(std::string_view word) {
    return word.size() == 4 && word[0] >= 'A' && word[0] <= 'R' && word[1] >= 'A' &&
           word[1] <= 'R' && word[2] >= '0' && word[2] <= '9' && word[3] >= '0' && word[3] <= '9' &&
           word != "RR73";
}

// What may stand between CQ and the call: a direction or an activity
// ("DX", "NA", "POTA", "SOTA", "TEST") or a frequency ("290").
bool IsCqModifier(std::string_view word) {
    if (word.empty() || word.size() > 4)
        return false;
    bool letters = true, digits = true;
    for (const char c : word) {
        letters = letters && c >= 'A' && c <= 'Z';
        digits = digits && c >= '0' && c <= '9';
    }
    return letters || (digits && word.size() == 3);
}

} // namespace

bool LooksLikeCall(std::string_view word) {
    if (word.size() < 3 || word.size() > 13)
        return false;
    bool letter = false, digit = false;
    for (const char c : word) {
        if (c >= 'A' && c <= 'Z')
            letter = true;
        else if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '/')
            return false;
    }
    return letter && digit && word.front() != '/' && word.back() != '/';
}

std::optional<DecodedCalls> CallsOf(std::string_view text) {
    const std::vector<std::string> words = Words(text);
    if (words.size() < 2)
        return std::nullopt;
    DecodedCalls calls;
    std::size_t next = 0;
    if (words[0] == "CQ" || words[0] == "QRZ") {
        next = 1;
        if (words.size() > 2 && !LooksLikeCall(Unbracketed(words[1])) && IsCqModifier(words[1]))
            next = 2;
        calls.from = Unbracketed(words[next]);
        ++next;
    } else {
        calls.to = Unbracketed(words[0]);
        calls.from = Unbracketed(words[1]);
        next = 2;
        if (!LooksLikeCall(calls.to))
            calls.to.clear();
    }
    if (!LooksLikeCall(calls.from))
        return std::nullopt;
    if (next < words.size() && IsGrid(words[next]))
        calls.grid = words[next];
    return calls;
}

} // namespace zort::live
