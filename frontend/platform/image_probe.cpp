#include "frontend/platform/image_probe.h"

#include <cstdlib>
#include <filesystem>

#include "frontend/platform/painter_dc.h"

namespace varl::platform {

QImage render(int w, int h, const std::function<void(DeviceContext&)>& draw) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        PainterDc dc(image);
        draw(dc);
    }
    return image;
}

Colour colour_at(const QImage& image, int x, int y) {
    return colour_of(image.pixel(x, y));
}

namespace {

std::optional<Box> box_where(const QImage& image, std::optional<Box> within, const std::function<bool(Colour)>& ink) {
    Box area = within.value_or(Box{0, 0, image.width(), image.height()});
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, image.width());
    area.bottom = std::min(area.bottom, image.height());
    std::optional<Box> box;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            if (!ink(colour_of(image.pixel(x, y)))) continue;
            if (!box) {
                box = Box{x, y, x + 1, y + 1};
                continue;
            }
            box->left = std::min(box->left, x);
            box->top = std::min(box->top, y);
            box->right = std::max(box->right, x + 1);
            box->bottom = std::max(box->bottom, y + 1);
        }
    return box;
}

}  // namespace

std::optional<Box> ink_box(const QImage& image, Colour background, std::optional<Box> within) {
    return box_where(image, within, [&](Colour c) { return c != background; });
}

std::optional<Box> ink_box_of(const QImage& image, Colour colour, std::optional<Box> within) {
    return box_where(image, within, [&](Colour c) { return c == colour; });
}

bool pixel_doubled(const QImage& image, Box within) {
    for (int y = within.top; y + 1 < within.bottom; y += 2)
        for (int x = within.left; x + 1 < within.right; x += 2) {
            const Colour c = colour_at(image, x, y);
            if (colour_at(image, x + 1, y) != c || colour_at(image, x, y + 1) != c || colour_at(image, x + 1, y + 1) != c)
                return false;
        }
    return true;
}

bool ink_at_centre(const QImage& image, Colour background, std::optional<Box> within) {
    const auto box = ink_box(image, background, within);
    return box && colour_at(image, (box->left + box->right - 1) / 2, (box->top + box->bottom - 1) / 2) != background;
}

std::string artifact_folder() {
    const char* a = std::getenv("VARL_ARTIFACTS");
    std::filesystem::path p =
        (a && a[0]) ? std::filesystem::path(a) : std::filesystem::temp_directory_path() / "varl-test-artifacts";
    std::filesystem::create_directories(p);
    return p.string();
}

std::string save_artifact(const QImage& image, const std::string& name) {
    std::string path = artifact_folder() + "/" + name + ".png";
    image.save(QString::fromStdString(path), "PNG");
    return path;
}

std::optional<long> golden_difference(const QImage& image, const std::string& golden_png, int tolerance) {
    QImage g(QString::fromStdString(golden_png));
    if (g.isNull() || g.size() != image.size()) return std::nullopt;
    long n = 0;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x) {
            QRgb a = image.pixel(x, y), b = g.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
                std::abs(qBlue(a) - qBlue(b)) > tolerance)
                ++n;
        }
    return n;
}

}  // namespace varl::platform
