#include "report/Screen.h"

namespace vek::report {

std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

void AppendWrapped(std::string& out, std::string_view text, std::size_t indent, std::size_t continuation) {
    std::string margin(indent, ' ');
    while (margin.size() + text.size() > ScreenWidth) {
        const std::size_t room = ScreenWidth - margin.size();
        std::size_t cut = text.rfind(' ', room);
        if (cut == std::string_view::npos || cut == 0) cut = room;
        out += margin + std::string(text.substr(0, cut)) + "\n";
        text.remove_prefix(cut);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        margin.assign(continuation, ' ');
    }
    out += margin + std::string(text) + "\n";
}

}  // namespace vek::report
