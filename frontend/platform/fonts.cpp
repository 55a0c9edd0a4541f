#include "frontend/platform/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include <fontconfig/fontconfig.h>

#include "common/gbk.h"
#include "frontend/platform/face_metrics.h"

namespace varl::platform {

namespace {

constexpr const char* kSung = "AR PL SungtiL GB";
constexpr const char* kKai = "AR PL KaitiM GB";
constexpr const char* kSans = "Liberation Sans";
constexpr const char* kSerif = "Liberation Serif";
constexpr const char* kMono = "Liberation Mono";
constexpr const char* kEditorLatin = "Hack";
constexpr const char* kGbkFace = "WenQuanYi Micro Hei";

struct Alias {
    const char* face;  // UTF-8
    const char* family;
};

constexpr Alias kAliases[] = {
    {"宋体", kSung},           {"仿宋体", kKai},  {"仿宋_GB2312", kKai}, {"Arial", kSans},
    {"Helvetica", kSans},      {"Times New Roman", kSerif}, {"Times", kSerif},
    {"Courier New", kMono},    {"Courier", kMono},        {kEditorFace, kSung},
};

std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Pixel size per pixel of cell height (ascent + descent) of a family, measured once.
double pixel_size_per_height(const QString& family) {
    static std::mutex m;
    static std::map<QString, double> ratios;
    std::lock_guard<std::mutex> lock(m);
    auto it = ratios.find(family);
    if (it != ratios.end()) return it->second;
    QFont f(family);
    f.setPixelSize(1000);
    QFontMetricsF fm(f);
    double cell = fm.ascent() + fm.descent();
    double r = cell > 0 ? 1000.0 / cell : 1.0;
    ratios[family] = r;
    return r;
}

// The generic names the font database lists among its families, each drawn in a family that
// fontconfig chooses: no family of their own.
constexpr const char* kGenericFamilies[] = {"Serif", "Sans Serif", "Monospace"};

// A family that several foundries give is listed by the font database once per foundry, as
// "Name [foundry]"; the name alone stands for the family (Qt finds it by that name).
QString without_foundry(const QString& family) {
    const qsizetype bracket = family.lastIndexOf(QStringLiteral(" ["));
    return bracket > 0 && family.endsWith(QLatin1Char(']')) ? family.left(bracket) : family;
}

// The families of the font database by their names in ASCII lower case (a foundry's name in
// brackets taken off), the generic names left out, read once after the table's files are loaded;
// empty without a QGuiApplication (and then read at a later call).
const std::map<std::string, std::string>& database_families() {
    static const std::map<std::string, std::string> none;
    if (!QGuiApplication::instance()) return none;
    static const std::map<std::string, std::string> families = [] {
        load_fonts();
        std::map<std::string, std::string> m;
        for (const QString& f : QFontDatabase::families()) {
            const std::string name = without_foundry(f).toStdString();
            if (std::find(std::begin(kGenericFamilies), std::end(kGenericFamilies), name) == std::end(kGenericFamilies))
                m.emplace(lower_ascii(name), name);
        }
        return m;
    }();
    return families;
}

// A name of a face and the language fontconfig gives it ("en", "zh-cn", "zh-tw").
struct FaceName {
    QString name;
    QString lang;
};

// The names of every face fontconfig knows, one list per face: a face's file carries its family
// name in several languages ("AR PL KaitiM GB" and "文鼎ＰＬ简中楷"), and the font database lists
// it under the name of the locale's language (system fonts) or under the first (the same file
// loaded from the table), so that the one face is listed under two names. A further name in the
// first name's language names a subfamily ("DejaVu Sans Condensed" beside "DejaVu Sans"), a face
// of its own, and is left out. Read once.
const std::vector<std::vector<FaceName>>& face_names() {
    static const std::vector<std::vector<FaceName>> faces = [] {
        std::vector<std::vector<FaceName>> out;
        if (!FcInit()) return out;
        FcPattern* all = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
        FcFontSet* set = FcFontList(nullptr, all, objects);
        for (int i = 0; set && i < set->nfont; ++i) {
            std::vector<FaceName> names;
            FcChar8* family = nullptr;
            for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &family) == FcResultMatch; ++k) {
                FcChar8* lang = nullptr;
                const bool has_lang = FcPatternGetString(set->fonts[i], FC_FAMILYLANG, k, &lang) == FcResultMatch;
                FaceName n{QString::fromUtf8(reinterpret_cast<const char*>(family)),
                           has_lang ? QString::fromUtf8(reinterpret_cast<const char*>(lang)) : QString()};
                if (names.empty() || (has_lang && n.lang != names.front().lang)) names.push_back(std::move(n));
            }
            if (names.size() > 1) out.push_back(std::move(names));
        }
        if (set) FcFontSetDestroy(set);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(all);
        return out;
    }();
    return faces;
}

// The names of the face that `family` names (itself among them; itself alone for a face fontconfig
// gives one name).
std::vector<FaceName> names_of_face(const QString& family) {
    for (const std::vector<FaceName>& face : face_names())
        for (const FaceName& n : face)
            if (n.name.compare(family, Qt::CaseInsensitive) == 0) return face;
    return {{family, QString()}};
}

const char* alias_family(const std::string& face_utf8) {
    const std::string face = lower_ascii(face_utf8);
    for (const Alias& a : kAliases)
        if (face == lower_ascii(a.face)) return a.family;
    return nullptr;
}

}  // namespace

std::string font_family(std::string_view gbk_face, int charset) {
    const std::string face = gbk_to_utf8(trim_right(gbk_face));
    if (const char* family = alias_family(face)) return family;
    const auto& families = database_families();
    auto it = families.find(lower_ascii(face));
    if (it != families.end()) return it->second;
    // Another name of a face the database lists (a Chinese name in another locale).
    for (const FaceName& n : names_of_face(QString::fromStdString(face))) {
        it = families.find(lower_ascii(n.name.toStdString()));
        if (it != families.end()) return it->second;
    }
    return charset == kGb2312Charset ? kSung : kSans;
}

int family_charset(const QString& family) {
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese) ? kGb2312Charset : 0;
}

namespace {

// Whether a family writes text: Simplified Chinese, or Latin with Greek or Cyrillic beside it and
// no symbol set. The symbol, dingbat and math faces (TeX's among them) cover a symbol set, or
// Latin letters alone for formulas.
bool writes_text(const QString& family) {
    const QList<QFontDatabase::WritingSystem> ws = QFontDatabase::writingSystems(family);
    if (ws.contains(QFontDatabase::SimplifiedChinese)) return true;
    return ws.contains(QFontDatabase::Latin) && !ws.contains(QFontDatabase::Symbol) &&
           (ws.contains(QFontDatabase::Greek) || ws.contains(QFontDatabase::Cyrillic));
}

}  // namespace

std::string shown_family(const std::string& family) {
    const QStringList database = QFontDatabase::families();
    const QString language = QLocale::languageToCode(QLocale().language()).toLower();
    const QString region = language + QLatin1Char('-') + QLocale::territoryToCode(QLocale().territory()).toLower();
    // By rank: the locale's language and region, its language, English, any.
    int best_rank = 4;
    QString best = QString::fromStdString(family);
    for (const FaceName& n : names_of_face(best)) {
        if (!database.contains(n.name)) continue;
        const int rank = n.lang == region ? 0 : n.lang.section(QLatin1Char('-'), 0, 0) == language ? 1 : n.lang == QLatin1String("en") ? 2 : 3;
        if (rank < best_rank) best_rank = rank, best = n.name;
    }
    return best.toStdString();
}

std::vector<std::string> drawing_families(std::size_t max_gbk_bytes) {
    load_fonts();
    std::vector<std::string> out;
    for (const QString& listed : QFontDatabase::families()) {
        const QString family = QString::fromStdString(shown_family(without_foundry(listed).toStdString()));
        if (family.trimmed().isEmpty() || QFontDatabase::isPrivateFamily(listed) || !writes_text(listed)) continue;
        const std::string utf8 = family.toStdString();
        const std::optional<std::string> name = try_utf8_to_gbk(utf8);
        if (!name || name->size() > max_gbk_bytes || std::find(out.begin(), out.end(), utf8) != out.end()) continue;
        if (font_family(*name, family_charset(family)) == utf8) out.push_back(utf8);
    }
    return out;
}

std::vector<std::string> alias_faces() {
    std::vector<std::string> faces;
    for (const Alias& a : kAliases)
        if (std::string_view(a.face) != kEditorFace) faces.push_back(a.face);
    return faces;
}

std::string cad_font_file(const std::string& family) {
    struct CadFile {
        const char* family;
        const char* file;
    };
    static constexpr CadFile kCadFiles[] = {
        {kSung, kCadSongFile}, {kKai, kCadSongFile}, {kGbkFace, kCadHeiFile},     {kSans, "arial.ttf"},
        {kSerif, "times.ttf"}, {kMono, "cour.ttf"},  {kEditorLatin, "cour.ttf"},
    };
    for (const CadFile& c : kCadFiles)
        if (family == c.family) return c.file;
    const QString name = QString::fromStdString(family);
    if (family_charset(name) != kGb2312Charset) return "arial.ttf";
    // Another Chinese family by the look its name gives: Hei, else Song.
    if (name.contains(QStringLiteral("Hei"), Qt::CaseInsensitive) || name.contains(QStringLiteral("黑"))) return kCadHeiFile;
    return kCadSongFile;
}

std::vector<std::string> font_files() {
    const std::string root = "/usr/share/fonts/truetype/";
    std::vector<std::string> files{root + "arphic-gbsn00lp/gbsn00lp.ttf", root + "arphic-gkai00mp/gkai00mp.ttf",
                                   root + "wqy/wqy-microhei.ttc"};
    for (const char* style : {"Regular", "Bold", "Italic", "BoldItalic"}) {
        for (const char* fam : {"Sans", "Serif", "Mono"})
            files.push_back(root + "liberation2/Liberation" + fam + "-" + style + ".ttf");
        files.push_back(root + "hack/Hack-" + style + ".ttf");
    }
    return files;
}

std::vector<std::string> load_fonts() {
    static std::vector<std::string> failed;
    static bool loaded = false;
    if (loaded) return failed;
    loaded = true;
    for (const std::string& f : font_files())
        if (QFontDatabase::addApplicationFont(QString::fromStdString(f)) < 0) failed.push_back(f);
    return failed;
}

QFont qfont_for(const Font& f) {
    load_fonts();
    const QString family = QString::fromStdString(font_family(f.face, f.charset));
    QFont q(family);
    const int height = f.height > 0 ? f.height : 1;
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(height * pixel_size_per_height(family)))));
    q.setWeight(f.weight >= 600 ? QFont::Bold : QFont::Normal);
    if (family == kSung || family == kKai) q.setFamilies({family, kGbkFace});
    q.setStyleStrategy(QFont::NoAntialias);
    q.setHintingPreference(QFont::PreferFullHinting);
    if (f.width > 0) {
        // The average character: a Latin letter ('x'), half a Chinese character.
        double natural = QFontMetricsF(q).horizontalAdvance(QChar('x'));
        if (natural > 0) q.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * f.width / natural)), 1, 4000));
    }
    return q;
}

std::optional<CellFont> cell_font_for(const Font& f) {
    if (gbk_to_utf8(trim_right(f.face)) != kEditorFace) return std::nullopt;
    CellFont c;
    c.chinese = qfont_for(f);
    c.cell = std::max(1, QFontMetrics(c.chinese).horizontalAdvance(QChar('A')));
    // The Latin face at the largest size whose characters fit the cell.
    c.latin = QFont(kEditorLatin);
    c.latin.setWeight(c.chinese.weight());
    c.latin.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    c.latin.setHintingPreference(QFont::PreferFullHinting);
    int size = c.chinese.pixelSize();
    for (; size > 1; --size) {
        c.latin.setPixelSize(size);
        if (QFontMetrics(c.latin).horizontalAdvance(QChar('0')) <= c.cell) break;
    }
    return c;
}

QFont chrome_font() {
    load_fonts();
    QFont q = QGuiApplication::font();
    q.setFamilies({kSans, kGbkFace});
    return q;
}

}  // namespace varl::platform
