/*
 * Keeps the profile as a plain UTF-8 INI file through a QSettings format registered here, with
 * typed reads and writes by section and key. Each running window gets a numbered slot, held by a
 * file lock. A most-recent list of paths is loaded from and saved to the profile. Keys are stored
 * as "section/key"; keys with no section, or in [General], stand at the top level.
 */
#include "frontend/framework/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QIODevice>
#include <QStandardPaths>
#include <algorithm>

namespace varl::framework {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

// Each line is trimmed; blanks and lines starting with ';' or '#' are skipped. Example: "w = 5"
// under [Bar] becomes key "Bar/w" with value "5".
bool read_plain_ini(QIODevice& device, QSettings::SettingsMap& map) {
    QString section;
    const QStringList lines = QString::fromUtf8(device.readAll()).split('\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // Catches both a line with no '=' (-1) and an empty key (0).
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        const bool top = section.isEmpty() || section == QLatin1String("General");
        map.insert(top ? key : section + '/' + key, line.mid(eq + 1).trimmed());
    }
    return true;
}

bool write_plain_ini(QIODevice& device, const QSettings::SettingsMap& map) {
    // Keys come sorted, so the keys of one section are together.
    QString text, current;
    bool first = true;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const qsizetype slash = it.key().indexOf('/');
        const QString section = slash < 0 ? QString() : it.key().left(slash);
        const QString key = slash < 0 ? it.key() : it.key().mid(slash + 1);
        if (first || section != current) {
            if (!first) text += '\n';
            text += '[' + (section.isEmpty() ? QStringLiteral("General") : section) + "]\n";
            current = section;
            first = false;
        }
        QString value = it.value().toString();
        // A newline in a value would split it into two lines when read back, so each one becomes a
        // space.
        value.replace('\n', ' ').replace('\r', ' ');
        text += key + '=' + value + '\n';
    }
    return device.write(text.toUtf8()) >= 0;
}

QSettings::Format plain_ini_format() {
    // The function-local static registers the format only on the first call; every Profile then
    // shares it.
    static const QSettings::Format format = QSettings::registerFormat("ini", read_plain_ini, write_plain_ini);
    return format;
}

QString full_key(const std::string& section, const std::string& key) { return q(section) + '/' + q(key); }
}  // namespace

std::string default_profile_path() {
    return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + profile_organisation +
            '/' + profile_application + ".ini")
        .toStdString();
}

Profile::Profile(const std::string& path) : settings_(std::make_unique<QSettings>(q(path), plain_ini_format())) {}

std::string Profile::path() const { return settings_->fileName().toStdString(); }

// Tries the lock files from .window0.lock upwards and keeps the first one no other process holds.
// The open descriptor keeps the lock until the destructor closes it. When every slot is taken,
// nothing is held.
WindowSlot::WindowSlot(const std::string& profile_path) {
    for (int n = 0; n < kWindowSlots; ++n) {
        const std::string file = profile_path + ".window" + std::to_string(n) + ".lock";
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return;  // no folder for the locks: the first window's place
        // LOCK_NB makes a taken slot fail at once instead of waiting for it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            number_ = n;
            return;
        }
        ::close(fd);
    }
}

WindowSlot::~WindowSlot() {
    if (fd_ >= 0) ::close(fd_);
}

std::string Profile::read_string(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
    return settings_->value(full_key(section, key), q(fallback)).toString().toStdString();
}

void Profile::write_string(const std::string& section, const std::string& key, const std::string& value) {
    settings_->setValue(full_key(section, key), q(value));
}

int Profile::read_int(const std::string& section, const std::string& key, int fallback) const {
    bool ok = false;
    // A missing or non-numeric value gives `fallback`; "12x", for example, fails toInt.
    const int v = settings_->value(full_key(section, key)).toString().toInt(&ok);
    return ok ? v : fallback;
}

void Profile::write_int(const std::string& section, const std::string& key, int value) {
    settings_->setValue(full_key(section, key), QString::number(value));
}

bool Profile::contains(const std::string& section, const std::string& key) const {
    return settings_->contains(full_key(section, key));
}

void Profile::remove(const std::string& section, const std::string& key) { settings_->remove(full_key(section, key)); }

void Profile::sync() { settings_->sync(); }

RecentList::RecentList(std::string section, std::string entry_format, int size)
    : section_(std::move(section)), format_(std::move(entry_format)), size_(size) {}

void RecentList::add(const std::string& path) {
    // Removing first keeps each path once. Example with size 4 and a,b,c,d: adding c gives
    // c,a,b,d; adding e then gives e,c,a,b.
    remove(path);
    entries_.insert(entries_.begin(), path);
    if (static_cast<int>(entries_.size()) > size_) entries_.resize(size_);
}

void RecentList::remove(const std::string& path) { std::erase(entries_, path); }

// The format is passed to QString::arg, so its %1 takes n.
std::string RecentList::key(int n) const { return q(format_).arg(n).toStdString(); }

void RecentList::load(const Profile& profile) {
    entries_.clear();
    for (int n = 1; n <= size_; ++n) {
        std::string v = profile.read_string(section_, key(n));
        // Empty and repeated entries are skipped, so the list may hold fewer than size_ paths.
        if (!v.empty() && std::find(entries_.begin(), entries_.end(), v) == entries_.end()) entries_.push_back(v);
    }
}

void RecentList::save(Profile& profile) const {
    // Slots beyond the list's length are removed, so paths dropped since the last save do not
    // return on the next load.
    for (int n = 1; n <= size_; ++n) {
        if (n <= static_cast<int>(entries_.size()))
            profile.write_string(section_, key(n), entries_[n - 1]);
        else
            profile.remove(section_, key(n));
    }
}

}  // namespace varl::framework
