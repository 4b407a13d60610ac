#pragma once
// Where the screenshot programs put their pictures: one PNG per picture in one
// folder, and under a real display (Xvfb) a grab of the whole screen as well.
// Counts the pictures that could not be saved (the program's exit code).
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <cstdio>
#include <string>

namespace testing_support {

class ScreenFiles {
public:
    void SetFolder(std::string folder) { m_folder = std::move(folder); }
    /** <folder>/<name>.png; prints the path. */
    void Save(const QImage& img, const std::string& name) {
        const std::string path = m_folder + "/" + name + ".png";
        if (img.isNull() || !img.save(QString::fromStdString(path))) {
            std::fprintf(stderr, "could not save %s\n", path.c_str());
            ++m_failures;
        } else {
            std::printf("%s\n", path.c_str());
        }
    }
    /** The whole screen as <name>.png; nothing on the offscreen platform. */
    void SaveScreen(const std::string& name) {
        if (QGuiApplication::platformName() == "offscreen")
            return;
        QApplication::processEvents();
        if (QScreen* s = QGuiApplication::primaryScreen())
            Save(s->grabWindow(0).toImage(), name);
    }
    int Failures() const { return m_failures; }

private:
    std::string m_folder = ".";
    int m_failures = 0;
};

} // namespace testing_support
