#include "ProgramIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <memory>

namespace skimora {

namespace {

// Stands for the SVG icon until a picture of it is first asked for: the SVG icon engine (with
// Qt Svg) is loaded then, not while the window is built, and on a platform that never draws the
// window's icon, not at all. Every picture comes from the SVG icon itself.
class LaterSvgIconEngine : public QIconEngine {
public:
    explicit LaterSvgIconEngine(QString path) : path_(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // size is in device pixels already; the SVG is drawn at exactly that size.
        QPixmap drawn = icon().pixmap(size, 1.0, mode, state);
        drawn.setDevicePixelRatio(scale);
        return drawn;
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // The picture is built into the program: the icon is never empty, and knowing so loads
    // nothing.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("skimora-later-svg"); }
    QIconEngine* clone() const override { return new LaterSvgIconEngine(*this); }

private:
    QIcon& icon() {
        if (!loaded_) {
            loaded_ = std::make_shared<QIcon>(path_);
        }
        return *loaded_;
    }

    QString path_;
    std::shared_ptr<QIcon> loaded_;  // shared by clones
};

}  // namespace

QIcon programIcon() {
    return QIcon(new LaterSvgIconEngine(QStringLiteral(":/icons/example.skimora.Skimora.svg")));
}

}  // namespace skimora
