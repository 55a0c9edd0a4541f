// docs/data-file.md, the reference of the data file, against varl-in's readers: every variable
// name the readers show (in their echo headings, column lines and messages, that is in the string
// literals of analysis/input/*.cpp) must stand in the reference in backquotes, and the reference
// must have a section for each of the twelve chapters. A reader that gains a variable, or a
// variable that the reference loses, fails here.
//
// A variable name is an identifier of a string literal that holds an upper-case letter or a digit
// (NELEM, IsTruckOrLane, Ra1, date2); Fortran edit descriptors (I4, F15, E11, G12, A21) and the few
// plain words and units of the messages listed below are not variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/testing/support.h"

namespace {

namespace fs = std::filesystem;

// Words of the readers' messages that name no value of the data file.
const std::set<std::string> kNotVariables = {"ERROR", "Error", "Enter", "Press", "GBK", "MPa", "kN",
                                             "ModelFile", "VARL", "XXX", "m2", "m3",
                                             // units, codes and grades of the range table's texts
                                             "GPa", "kPa", "Pa", "cm2", "mm2", "JTG", "JTJ", "C15", "C80",
                                             "HPB235", "HRB335", "HRB400", "Poisson"};

// The contents of the string literals of a C++ source, its #include lines left out; an escape
// sequence ends the identifier before it (so that "\tNFREQ" gives NFREQ).
std::vector<std::string> string_literals(const std::string& source) {
    std::vector<std::string> out;
    std::istringstream lines(source);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 8, "#include") == 0) continue;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;  // a comment
            if (c == '\'') {
                // A character literal: skip it whole ('"' must not open a string).
                const bool escaped = i + 1 < line.size() && line[i + 1] == '\\';
                const std::size_t end = line.find('\'', i + (escaped ? 3 : 2));
                if (end == std::string::npos) break;
                i = end;
                continue;
            }
            if (c != '"') continue;
            std::string text;
            std::size_t j = i + 1;
            for (; j < line.size() && line[j] != '"'; ++j) {
                if (line[j] == '\\' && j + 1 < line.size()) {
                    text += ' ';
                    ++j;
                    continue;
                }
                text += line[j];
            }
            out.push_back(text);
            i = j;
        }
    }
    return out;
}

bool is_edit_descriptor(const std::string& w) {
    return std::regex_match(w, std::regex("[AIFEGD][0-9]+"));
}

// The variable names of one text (see the head of the file).
std::set<std::string> variable_names(const std::string& text) {
    std::set<std::string> out;
    static const std::regex identifier("[A-Za-z_][A-Za-z0-9_]*");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), identifier); it != std::sregex_iterator(); ++it) {
        const std::string w = it->str();
        if (w.size() < 2 || is_edit_descriptor(w) || kNotVariables.count(w)) continue;
        const bool marked = std::any_of(w.begin(), w.end(), [](char c) {
            return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c));
        });
        if (marked) out.insert(w);
    }
    return out;
}

// The identifiers that stand inside backquotes in a Markdown text.
std::set<std::string> quoted_names(const std::string& markdown) {
    std::set<std::string> out;
    static const std::regex quoted("`([^`\n]+)`");
    static const std::regex identifier("[A-Za-z_][A-Za-z0-9_]*");
    for (auto it = std::sregex_iterator(markdown.begin(), markdown.end(), quoted); it != std::sregex_iterator(); ++it) {
        const std::string inside = (*it)[1].str();
        for (auto w = std::sregex_iterator(inside.begin(), inside.end(), identifier); w != std::sregex_iterator(); ++w)
            out.insert(w->str());
    }
    return out;
}

std::string reference() {
    return varl::testing::read_file(varl::testing::source_file("docs/data-file.md"));
}

// Every reader source of varl-in with the variable names its literals show.
std::vector<std::pair<std::string, std::set<std::string>>> reader_variables() {
    std::vector<std::pair<std::string, std::set<std::string>>> out;
    const fs::path folder = varl::testing::source_file("analysis/input");
    std::vector<fs::path> sources;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() == ".cpp") sources.push_back(e.path());
    std::sort(sources.begin(), sources.end());
    for (const fs::path& p : sources) {
        std::set<std::string> names;
        for (const std::string& literal : string_literals(varl::testing::read_file(p)))
            for (const std::string& n : variable_names(literal)) names.insert(n);
        out.emplace_back(p.filename().string(), names);
    }
    return out;
}

TEST(DataFileReference, NamesEveryVariableTheReadersShow) {
    const std::set<std::string> documented = quoted_names(reference());
    std::size_t seen = 0;
    for (const auto& [file, names] : reader_variables()) {
        for (const std::string& n : names) {
            ++seen;
            EXPECT_TRUE(documented.count(n)) << "docs/data-file.md does not name `" << n << "`, which " << file
                                             << " shows";
        }
    }
    // The readers show well over a hundred names (chapter 1 alone fourteen counts): an extraction
    // that finds next to none has lost its way.
    EXPECT_GT(seen, 150u);
}

TEST(DataFileReference, HasASectionPerChapterAndTheGrammar) {
    const std::string doc = reference();
    for (int chapter = 1; chapter <= 12; ++chapter) {
        const std::string heading = "\n## Chapter " + std::to_string(chapter) + ":";
        EXPECT_NE(doc.find(heading), std::string::npos) << "no section \"## Chapter " << chapter << ":\"";
    }
    for (const char* word : {"`NEW VERSION`", "`over`", "`IAUTO`", "`OUTPUT TENDON COOR`", "`ELEMENT NUMBER DRAW`",
                             "`STOP`"})
        EXPECT_NE(doc.find(word), std::string::npos) << "docs/data-file.md does not describe " << word;
}

TEST(DataFileReference, ExtractionSeesLiteralsOnly) {
    // The extraction itself, on a small source: identifiers in comments, includes and code are no
    // variables; an escape ends a name; descriptors and plain words are dropped.
    const std::string source =
        "#include \"analysis/input/NOTME.h\"\n"
        "int NOTCODE = 1;  // \"NOTCOMMENT\"\n"
        "report(\" NELEM=\\tNFREQ (I4,F15.3) ERROR ex1 date2 the\"); char q = '\"'; f(\"IsTruckOrLane\");\n";
    std::set<std::string> names;
    for (const std::string& literal : string_literals(source))
        for (const std::string& n : variable_names(literal)) names.insert(n);
    EXPECT_EQ(names, (std::set<std::string>{"NELEM", "NFREQ", "ex1", "date2", "IsTruckOrLane"}));
}

}  // namespace
