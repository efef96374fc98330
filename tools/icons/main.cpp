// marlune-iconrender: renders one SVG drawing to a PNG of the given pixel size.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Checks the four arguments, draws the SVG into a transparent image stretched to the requested
// size and saves it as PNG; exits with 2 for bad usage and 1 when reading or writing fails.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool okW = false, okH = false;
    // value() gives an empty string for a missing argument, so toInt only clears the flag and the
    // check below catches it.
    const int width = args.value(3).toInt(&okW);
    const int height = args.value(4).toInt(&okH);
    if (args.size() != 5 || !okW || !okH || width <= 0 || height <= 0) {
        std::fprintf(stderr, "usage: marlune-iconrender IN.svg OUT.png WIDTH HEIGHT\n");
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "marlune-iconrender: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialised pixels, which would show through wherever the drawing
    // is empty.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, width, height));
    painter.end();
    if (!image.convertToFormat(QImage::Format_ARGB32).save(args[2], "PNG")) {
        std::fprintf(stderr, "marlune-iconrender: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
