// varl-in on the four data templates (and the estimate example, whose chapter 12 no template has)
// with one value edited each, for every row of the range table of typed values
// (analysis/input/typed_ranges.h): a value just inside its range is taken without a word at its
// line, and each slip that leaves the range (x10, x1000, /10, the value exchanged with its
// neighbour) is told in Chinese at its line, as a warning or a refusal.
//
// And the stops of the later programs that a typed value reaches (a reader's range of
// ModelFile, LiveLoadInputFile or CheckInputFile, a report field that a value cannot fit): for
// each, the value that would reach it is refused by varl-in first, in Chinese at its line.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "analysis/input/tests/input_fixture.h"
#include "analysis/input/typed_ranges.h"

namespace varl::test {
namespace {

using input::Typed;
using input::TypedRange;

const char* const kT1 = "data/example/src/template.001.utf8";
const char* const kT2 = "data/example/src/template.002.utf8";
const char* const kT3 = "data/example/src/template.003.utf8";
const char* const kT4 = "data/example/src/template.004.utf8";
const char* const kEstimate = "examples/simple-span-estimate/DATA/simple-span-estimate.dat";

// A source file as UTF-8 text (the templates' sources are UTF-8, the examples GBK).
std::string source_text(const std::string& file) {
    const std::string raw = read_file(fs::path(VARL_SOURCE_DIR) / file);
    return file.ends_with(".utf8") ? raw : gbk_to_utf8(raw);
}

// The whitespace-separated tokens of a line before its comment or remark.
std::vector<std::string> tokens_of(const std::string& line) {
    std::string data = line.substr(0, line.find(';'));
    data = data.substr(0, data.find('\''));
    std::istringstream in(data);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// `text` with token `token` (1-based) of line `line` replaced by `to`, the rest of the line kept.
std::string with_token(const std::string& text, long line, int token, const std::string& to) {
    std::vector<std::string> lines = split_lines(text);
    std::string& l = lines.at(static_cast<std::size_t>(line - 1));
    std::size_t at = 0;
    for (int k = 1; k <= token; ++k) {
        at = l.find_first_not_of(" \t", at);
        const std::size_t end = l.find_first_of(" \t", at);
        if (k == token) {
            l.replace(at, end == std::string::npos ? std::string::npos : end - at, to);
            break;
        }
        at = end;
    }
    std::string out;
    for (const std::string& s : lines) out += s + "\n";
    return out;
}

std::string token_at(const std::string& text, long line, int token) {
    const std::vector<std::string> t = tokens_of(split_lines(text).at(static_cast<std::size_t>(line - 1)));
    return token >= 1 && static_cast<std::size_t>(token) <= t.size() ? t[static_cast<std::size_t>(token - 1)] : "";
}

bool is_integer_token(const std::string& t) {
    return t.find_first_of(".eE") == std::string::npos;
}

std::string number_text(double v, bool integer) {
    if (integer) return std::to_string(static_cast<long long>(std::llround(v)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6G", v);
    return buf;
}

struct Outcome {
    int exit_code = 0;
    std::vector<std::string> told;  // the report's warning and error lines naming the line
};

// The warning of a rule other than the range that a value inside its range may meet: a loading age
// beyond the data's own timeline (a value held against the structure, not against its range).
const char* const kOtherRules[] = {"超过本数据的整个施工过程"};

Outcome run_varl_in(const std::string& text, long line) {
    TempProject p;
    p.write_data(text);
    const RunResult r = p.run(bin_program("varl-in"));
    Outcome o;
    o.exit_code = r.exit_code;
    for (const std::string& l : p.report_lines_utf8()) {
        if (l.rfind(" ???警告:", 0) != 0 && l.rfind(" xxx", 0) != 0) continue;
        if (std::any_of(std::begin(kOtherRules), std::end(kOtherRules),
                        [&](const char* rule) { return l.find(rule) != std::string::npos; }))
            continue;
        for (long n : named_data_lines(l))
            if (n == line) o.told.push_back(l);
    }
    return o;
}

enum class Edge { Low, High, None };  // the bound a value just inside lies at (None: a share's row)

struct Place {
    Typed row;
    const char* file;
    long line;
    int token;          // 1-based among the line's values
    Edge inside;        // the edge tried just inside
    int neighbour = 0;  // the token whose exchange is a likely slip (0: none)
    // For a row whose range is a share of a reference (its `per`): the slips that leave it here.
    std::vector<double> share_slips = {};
};

// Each row's value where the templates (or the estimate example) hold one that a slip can move
// out of its range.
const std::vector<Place>& places() {
    static const std::vector<Place> kPlaces = [] {
        std::vector<Place> v;
        const std::pair<const char*, long> materials[] = {{kT1, 22}, {kT2, 27}, {kT3, 38}, {kT4, 27}};
        for (const auto& [f, l] : materials) {
            v.push_back({Typed::Modulus, f, l, 1, Edge::High});
            v.push_back({Typed::Poisson, f, l, 2, Edge::High});
            v.push_back({Typed::ThermalExpansion, f, l, 3, Edge::High});
            v.push_back({Typed::UnitWeight, f, l, 4, Edge::Low, 1});
            v.push_back({Typed::ConcreteCompression, f, l, 5, Edge::High, 6});
            v.push_back({Typed::ConcreteTension, f, l, 6, Edge::High, 5});
            v.push_back({Typed::ConcreteGrade, f, l, 7, Edge::High});
        }
        const std::tuple<const char*, long, long> creep[] = {{kT1, 118, 120}, {kT2, 142, 144}, {kT3, 300, 301},
                                                              {kT4, 142, 143}};
        for (const auto& [f, l, uk] : creep) {
            v.push_back({Typed::InitialCreep, f, l, 1, Edge::High});
            v.push_back({Typed::DelayedCreep, f, l, 2, Edge::High});
            v.push_back({Typed::Humidity, f, l, 3, Edge::High});
            v.push_back({Typed::LoadingAge, f, l, 4, Edge::High});
            v.push_back({Typed::InnerPerimeterShare, f, uk, 1, Edge::High});
        }
        const std::pair<const char*, long> tendons[] = {{kT1, 162}, {kT2, 185}, {kT3, 395}, {kT4, 185}};
        for (const auto& [f, l] : tendons) {
            v.push_back({Typed::DuctArea, f, l, 2, Edge::High, 3});
            v.push_back({Typed::StrandArea, f, l, 3, Edge::Low});
            v.push_back({Typed::TendonModulus, f, l, 4, Edge::High});
            // σk's high edge lies beyond the code's limit against Ryj (0.80 fpk), told of its own.
            v.push_back({Typed::JackingStress, f, l, 5, Edge::Low});
            v.push_back({Typed::Relaxation, f, l, 6, Edge::High});
            v.push_back({Typed::Friction, f, l + 1, 1, Edge::High});
            v.push_back({Typed::Wobble, f, l + 1, 2, Edge::High});
            v.push_back({Typed::AnchorSlip, f, l + 1, 3, Edge::High});
            v.push_back({Typed::TendonCharacteristic, f, l + 1, 4, Edge::High, 5});
            v.push_back({Typed::TendonTensile, f, l + 1, 5, Edge::High});
            v.push_back({Typed::TendonCompressive, f, l + 1, 6, Edge::Low});
        }
        const std::pair<const char*, long> dead[] = {{kT1, 168}, {kT2, 190}, {kT3, 400}, {kT4, 190}};
        for (const auto& [f, l] : dead) v.push_back({Typed::SecondDeadLoad, f, l, 2, Edge::High});
        const std::pair<const char*, long> gradient[] = {{kT1, 189}, {kT2, 212}, {kT3, 535}, {kT4, 211}};
        // rT2 beside rT1: a value at either edge of its range breaks the code's profile (T2 below T1,
        // of its sign), told of its own; the slips are tried.
        for (const auto& [f, l] : gradient) v.push_back({Typed::GradientSecond, f, l, 2, Edge::None});
        const std::pair<const char*, long> settlement[] = {{kT2, 215}, {kT3, 538}, {kT4, 214}};
        for (const auto& [f, l] : settlement) v.push_back({Typed::Settlement, f, l, 3, Edge::High});
        for (const auto& [f, l] : {std::pair{kT2, 218L}, std::pair{kT3, 541L}}) {
            v.push_back({Typed::WindPressure, f, l, 1, Edge::High});
            v.push_back({Typed::VehicleHeight, f, l, 2, Edge::High});
        }
        const std::tuple<const char*, long, long> lanes[] = {{kT1, 210, 215}, {kT2, 232, 237}, {kT3, 557, 562},
                                                              {kT4, 232, 241}};
        for (const auto& [f, fy, impact] : lanes) {
            // FY's high edge holds more lanes than the templates' decks: told of its own.
            v.push_back({Typed::LaneFactor, f, fy, 1, Edge::Low});
            v.push_back({Typed::ImpactFactor, f, impact, 1, Edge::High});
        }
        v.push_back({Typed::CrowdLoad, kT2, 247, 1, Edge::High});
        const std::pair<const char*, long> stirrups[] = {{kT1, 235}, {kT2, 262}, {kT3, 581}, {kT4, 269}};
        for (const auto& [f, l] : stirrups) {
            v.push_back({Typed::StirrupArea, f, l, 1, Edge::High, 2});
            v.push_back({Typed::StirrupStrength, f, l, 2, Edge::High});
        }
        v.push_back({Typed::VerticalBarCount, kT3, 585, 1, Edge::High});
        v.push_back({Typed::VerticalBarArea, kT3, 585, 2, Edge::High});
        v.push_back({Typed::VerticalBarSpacing, kT3, 585, 3, Edge::High});
        v.push_back({Typed::VerticalBarJacking, kT3, 585, 4, Edge::High});
        v.push_back({Typed::VerticalBarCharacteristic, kT3, 585, 5, Edge::High});
        v.push_back({Typed::VerticalBarWobble, kT3, 586, 1, Edge::High});
        v.push_back({Typed::VerticalBarSlip, kT3, 586, 3, Edge::High});
        v.push_back({Typed::VerticalBarModulus, kT3, 586, 4, Edge::High});
        v.push_back({Typed::TorsionStirrupArea, kT4, 274, 1, Edge::High});
        v.push_back({Typed::TorsionSteelStrength, kT4, 274, 2, Edge::High});
        v.push_back({Typed::TorsionBarArea, kT4, 276, 1, Edge::High});
        // The estimate's values (chapter 12.2), in the estimate example.
        v.push_back({Typed::SteelWorkingStress, kEstimate, 139, 1, Edge::High});
        v.push_back({Typed::CheckCompression, kEstimate, 139, 2, Edge::High, 3});
        v.push_back({Typed::CheckTension, kEstimate, 139, 3, Edge::High});
        v.push_back({Typed::CrackFactor, kEstimate, 139, 4, Edge::High});
        v.push_back({Typed::EstimateSteelArea, kEstimate, 139, 5, Edge::High});
        // Section sizes: a girder's top point (its depth) and flange tip (its half width), a solid
        // pier, a diaphragm; the haunch depths of 12.8, as shares of their references.
        const std::tuple<const char*, long, std::vector<double>> girders[] = {
            {kT1, 90, {10.0, 1000.0}}, {kT2, 106, {1000.0}}, {kT3, 231, {10.0, 1000.0}}, {kT4, 104, {1000.0}}};
        for (const auto& [f, l, slips] : girders) v.push_back({Typed::GirderDepth, f, l, 12, Edge::None, 0, slips});
        v.push_back({Typed::GirderHalfWidth, kT1, 90, 9, Edge::None, 0, {10.0, 1000.0}});
        v.push_back({Typed::GirderHalfWidth, kT3, 231, 9, Edge::None, 0, {1000.0}});
        v.push_back({Typed::PierDimension, kT3, 270, 1, Edge::High});
        v.push_back({Typed::PierDimension, kT3, 270, 2, Edge::High});
        const std::pair<const char*, long> diaphragms[] = {{kT1, 100}, {kT2, 116}, {kT3, 274}, {kT4, 117}};
        for (const auto& [f, l] : diaphragms) v.push_back({Typed::DiaphragmThickness, f, l, 1, Edge::High});
        const std::pair<const char*, long> haunches[] = {{kT1, 237}, {kT2, 264}, {kT3, 588}, {kT4, 271}};
        for (const auto& [f, l] : haunches) v.push_back({Typed::HaunchDepth, f, l, 1, Edge::None, 2, {10.0, 1000.0}});
        return v;
    }();
    return kPlaces;
}

// Rows no shipped data file gives a nonzero value a slip can move out of its range: the link and
// support springs' range is open upwards (values above 1.0E12 are taken as 1.0E12; the shipped
// springs are 0 or 1.0E12), and the others (a bearing's offset ex among them) are 0 or absent
// wherever they are given.
const std::set<Typed> kNoPlace = {Typed::RigidJointValue,        Typed::LinkStiffness,  Typed::SupportStiffness,
                                  Typed::SupportOffset,
                                  Typed::SelfWeightEccentricity, Typed::SecondDeadLoadTime,
                                  Typed::SecondDeadLoadEccentricity, Typed::SlabThickness,
                                  Typed::NodeLineTemperature,    Typed::SettlementCreepFactor,
                                  Typed::LaneSideFactor,         Typed::LoadHeight,
                                  Typed::VerticalBarLosses};

TEST(ValueRanges, EveryRowCheckedHereHasAPlaceInTheShippedData) {
    std::set<Typed> placed;
    for (const Place& p : places()) placed.insert(p.row);
    for (const TypedRange& r : input::typed_ranges()) {
        if (r.told_by[0]) continue;
        EXPECT_TRUE(placed.count(r.id) || kNoPlace.count(r.id)) << r.symbol << ": no place to try it";
    }
}

// The runs of one place: just inside, each slip out of the range, the exchange.
void try_place(const Place& p, const std::string& text) {
    const TypedRange& r = input::typed_range(p.row);
    const std::string original = token_at(text, p.line, p.token);
    SCOPED_TRACE(std::string(p.file) + " line " + std::to_string(p.line) + " token " + std::to_string(p.token) +
                 " (" + r.symbol + " = " + original + ")");
    ASSERT_FALSE(original.empty());
    const double value = std::stod(original);
    const bool integer = is_integer_token(original);
    ASSERT_NE(value, 0.0);
    if (!r.per[0]) {
        ASSERT_TRUE(input::typed_in_range(r, value)) << "the template's own value";
    }

    // Just inside, at the edge nearest to the slips it stands for.
    if (p.inside != Edge::None) {
        double inside = p.inside == Edge::High ? r.hi * 0.999 : r.lo * 1.001;
        if (integer) inside = p.inside == Edge::High ? std::floor(r.hi - 1) : std::ceil(r.lo + 1);
        const Outcome o = run_varl_in(with_token(text, p.line, p.token, number_text(inside, integer)), p.line);
        EXPECT_EQ(o.exit_code, 0) << "inside: " << inside;
        EXPECT_TRUE(o.told.empty()) << "inside: " << inside << ": " << o.told.front();
    }

    // The slips that leave the range.
    std::vector<double> slips = p.share_slips;
    if (!r.per[0]) {
        for (double f : {10.0, 1000.0, 0.1}) {
            const double slipped = value * f;
            if (integer && std::fabs(slipped - std::round(slipped)) > 1e-9) continue;
            if (!input::typed_in_range(r, slipped)) slips.push_back(f);
        }
        EXPECT_FALSE(slips.empty()) << "no slip leaves the range";
    }
    for (double f : slips) {
        const Outcome o = run_varl_in(with_token(text, p.line, p.token, number_text(value * f, integer)), p.line);
        EXPECT_FALSE(o.told.empty()) << "x" << f << " (" << value * f << ") is not told at its line";
    }
    if (p.neighbour > 0) {
        const std::string other = token_at(text, p.line, p.neighbour);
        const std::string swapped = with_token(with_token(text, p.line, p.token, other), p.line, p.neighbour, original);
        const Outcome o = run_varl_in(swapped, p.line);
        EXPECT_FALSE(o.told.empty()) << "exchanged with " << other << ": not told at its line";
    }
}

TEST(ValueRanges, AValueInsideIsTakenAndEachSlipOutsideIsToldAtItsLine) {
    std::map<std::string, std::string> texts;
    for (const Place& p : places()) {
        if (!texts.count(p.file)) texts[p.file] = source_text(p.file);
        try_place(p, texts[p.file]);
    }
}

// The stops of the later programs that a typed value reaches, each with an edit of a template
// that reaches it: varl-in refuses the edit in Chinese at its line.
// One value of a template edited.
struct TokenEdit {
    const char* what;  // the later program and its English stop, or the value tried
    const char* file;
    long line;
    int token;
    const char* value;
};

const TokenEdit kGuards[] = {
    {"varl-dd: ModelFile \"material nu = -0.2, expected 0 to 0.5\"", kT1, 22, 2, "-0.2"},
    {"varl-dd: ModelFile \"material E = 2.06E+14, expected 0 to 1E+11\" (a steel's E in Pa)", kT3, 46, 1, "2.06E11"},
    {"varl-dd: ModelFile \"support type stiffnesses = -1E+14\"", kT1, 106, 2, "-1.0E14"},
    {"varl-dd: ModelFile \"support type ex = 40, expected -30 to 30\"", kT1, 106, 11, "40.0"},
    {"varl-dd: ModelFile \"pair ex = 40, expected -30 to 30\"", kT3, 194, 7, "40.0"},
    {"varl-dd: ModelFile \"K2 = 18530, expected -1000 to 1000\" (humidity 75 for 0.75)", kT1, 118, 3, "75"},
    {"varl-dd: ModelFile \"FA = 8000, expected -1000 to 1000\"", kT1, 118, 1, "8000"},
    {"varl-dd: ModelFile \"t0 = 7E+06, expected -1E+06 to 1E+06\"", kT1, 118, 4, "7.0E6"},
    {"varl-dd: ModelFile \"ex2 = 40, expected -30 to 30\"", kT1, 168, 3, "40.0"},
    {"varl-dd: LiveLoadInputFile \"U/V/W = 1E+04, expected -1000 to 1000\" (a settlement in mm)", kT2, 215, 3,
     "10000"},
    {"varl-dd: LiveLoadInputFile \"impact factor = 1205, expected -1000 to 1000\"", kT1, 215, 1, "1205"},
    {"varl-dd: LiveLoadInputFile \"lane position value = 2E+06, expected -1E+06 to 1E+06\"", kT1, 210, 1, "2.0E6"},
    {"varl-dd: LiveLoadInputFile \"ST1 = 2000, expected -1000 to 1000\"", kT1, 187, 1, "2000"},
    {"varl-mod: DynamicsInputFile \"C1 = 1300, expected -1000 to 1000\"", kT3, 571, 2, "1300"},
    {"VARL-HK: a construction-stage tension ratio beyond its field (a strand area in cm2 typed as m2)", kT1, 162, 3,
     "1.40"},
    // The static analysis's report echoes these in fields narrower than its reader's range.
    {"varl-dd: \"item 5 … of the format (E12.4,F8.3,…) does not fit its field\" (γ and E exchanged)", kT1, 22, 4,
     "34500"},
    {"varl-dd: γ of -1000 in F8.3", kT1, 22, 4, "-1000"},
    {"varl-dd: the grade of a rigid arm 1.0E7 in F8.0", kT3, 46, 7, "10000000"},
    {"varl-dd: q2 in N/m (1.0E5) in F10.4", kT1, 168, 2, "1.0E5"},
    {"varl-dd: a wind pressure of 1.0E7 in F12.4", kT2, 218, 1, "1.0E7"},
    {"varl-dd: a live load's FY of -1.0E6 in F12.4", kT1, 210, 1, "-1.0E6"},
    {"VARL-HK: CheckInputFile \"Akj = 452, expected 0 to 100\" (a stirrup area in mm2)", kT1, 235, 1, "452.4"},
    {"VARL-HK: CheckInputFile \"HSG = 4.5E+06, expected -1E+06 to 1E+06\"", kT1, 237, 1, "4.5E6"},
    {"VARL-HK: CheckInputFile \"AZT = 120, expected 0 to 100\" (an area in cm2 typed as m2)", kT4, 276, 1,
     "120.0"},
    {"VARL-HK: CheckInputFile \"pair's Lo = 2.9E+07, expected -1E+06 to 1E+06\" (a span in mm)", kT1, 74, 4,
     "2.92E7"},
};

// Values at the edges of the fields the static analysis's report echoes them in (F8.3 shows
// 9999.999 and -999.999, F10.4 99999.99 as the REAL(4) 99999.9922): varl-in passes them and varl-dd
// prints them. (A grade of 9999999 meets the creep rules' grades first, a wind pressure of 9999999
// kPa the force table's field.)
const TokenEdit kShownEdges[] = {
    {"γ 9999.999 (F8.3)", kT1, 22, 4, "9999.999"},
    {"γ -999.999 (F8.3)", kT1, 22, 4, "-999.999"},
    {"q2 99999.99 (F10.4)", kT1, 168, 2, "99999.99"},
};

TEST(ValueRanges, TheStaticAnalysisPrintsTheValuesAtTheEdgesOfItsFields) {
    for (const TokenEdit& e : kShownEdges) {
        SCOPED_TRACE(e.what);
        const std::string text = source_text(e.file);
        ASSERT_FALSE(token_at(text, e.line, e.token).empty());
        TempProject p;
        p.write_data(with_token(text, e.line, e.token, e.value));
        const RunResult in = p.run(bin_program("varl-in"));
        ASSERT_EQ(in.exit_code, 0) << in.err;
        const RunResult dd = p.run_answered(bin_program("varl-dd"), "influence = no\n");
        EXPECT_EQ(dd.exit_code, 0) << dd.err;
    }
}

TEST(ValueRanges, NoLaterProgramStopsInEnglishOnDataVarlInPassed) {
    for (const TokenEdit& g : kGuards) {
        SCOPED_TRACE(g.what);
        const std::string text = source_text(g.file);
        ASSERT_FALSE(token_at(text, g.line, g.token).empty());
        const Outcome o = run_varl_in(with_token(text, g.line, g.token, g.value), g.line);
        EXPECT_EQ(o.exit_code, 1);
        bool refused = false;
        for (const std::string& l : o.told) refused = refused || l.rfind(" xxx", 0) == 0;
        EXPECT_TRUE(refused) << "not refused in Chinese at line " << g.line;
    }
}

}  // namespace
}  // namespace varl::test
