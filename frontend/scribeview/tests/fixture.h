// Test helpers: files in a temporary folder, a document with its view at a fixed size, the
// view painted into an image, and Python run over a script.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "common/gbk.h"
#include "frontend/scribeview/edit_view.h"

namespace varl::scribeview::test {

inline std::string WriteFile(const QTemporaryDir& dir, const std::string& name, const std::string& bytes) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The document's text, terminating NUL excluded.
inline std::string TextOf(const CEditDoc& doc) { return std::string(doc.Text().Text()); }

// A document of type D opened from `bytes`, with its view of type V (640 x 400 pixels).
template <class D, class V>
struct Editor {
    QTemporaryDir dir;
    platform::ScriptedModalUi ui;
    std::vector<std::string> output;
    std::unique_ptr<D> doc;
    std::unique_ptr<V> view;
    std::string path;

    explicit Editor(const std::string& bytes, const std::string& name = "edit.dat", int w = 640, int h = 400) {
        EditServices s;
        s.ui = &ui;
        s.output = [this](const std::string& line) { output.push_back(line); };
        doc = std::make_unique<D>(s);
        path = WriteFile(dir, name, bytes);
        std::string error;
        EXPECT_TRUE(doc->open(path, error)) << error;
        view = std::make_unique<V>(*doc);
        view->resize(w, h);
        view->CalcScrollSize();
    }
    ~Editor() { view.reset(); }

    QImage Paint() { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Resizes a view so that its client area holds exactly cols x rows cells.
inline void SetClientCells(CTextEditView& v, int cols, int rows) {
    const platform::Size c = v.ClientSize();
    v.resize(v.width() - c.cx + cols * v.Cell().cx, v.height() - c.cy + rows * v.Cell().cy);
    v.CalcScrollSize();  // a hidden widget hears of its new size only when shown
}

// Whether any pixel of colour `rgb` (0xRRGGBB) lies in the box.
inline bool HasColour(const QImage& img, QRect box, QRgb rgb) {
    box = box.intersected(img.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) return true;
    return false;
}

// The box of text cells [col0, col1) of screen row `row` of a view.
inline QRect Cells(const CTextEditView& v, int row, int col0, int col1) {
    const platform::Size c = v.Cell();
    return QRect(v.LeftMargin() + col0 * c.cx, row * c.cy, (col1 - col0) * c.cx, c.cy);
}

// Standard output of /usr/bin/python3 (or VARL_PYTHON) running `script` with `arg`.
inline std::string RunPython(const std::string& script, const std::string& arg) {
    const QByteArray env = qgetenv("VARL_PYTHON");
    QProcess p;
    p.start(env.isEmpty() ? QStringLiteral("/usr/bin/python3") : QString::fromLocal8Bit(env),
            {QStringLiteral("-c"), QString::fromStdString(script), QString::fromStdString(arg)});
    EXPECT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
}

// Standard output of a program (pdfinfo, pdftotext).
inline QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished()) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace varl::scribeview::test
