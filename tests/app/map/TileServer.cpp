/*
 * Answers map tile requests over a small hand-written HTTP exchange and draws the pictures itself.
 * A request is read once its headers are complete, its zoom, column and row are taken from the
 * path, and the fail rule may turn it into a 404. Otherwise the coast outlines are projected into
 * that tile, painted and encoded as PNG, and the result is kept for the next request.
 */
#include "map/TileServer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTcpSocket>
#include <cmath>
#include <numbers>

namespace {

struct LatLon
{
    double lat;
    double lon;
};

// The coast from Cape May round Florida to the Rio Grande, closed inland.
const LatLon kMainland[] = {
    {38.9, -74.9},  {37.0, -75.9},  {35.2, -75.5},  {34.6, -76.5},   {34.2, -77.8},   {33.8, -78.6},
    {32.8, -79.8},  {32.0, -80.8},  {31.0, -81.4},  {30.3, -81.4},   {29.9, -81.3},   {29.2, -81.0},
    {28.5, -80.55}, {27.5, -80.3},  {26.7, -80.03}, {26.1, -80.1},   {25.77, -80.13}, {25.4, -80.3},
    {25.2, -80.4},  {25.15, -80.9}, {25.15, -81.1}, {25.35, -81.15}, {25.8, -81.4},   {26.1, -81.8},
    {26.5, -82.0},  {26.9, -82.3},  {27.3, -82.6},  {27.6, -82.75},  {27.9, -82.85},  {28.2, -82.8},
    {28.7, -82.65}, {29.1, -82.95}, {29.6, -83.4},  {30.05, -83.9},  {30.0, -84.35},  {29.7, -84.8},
    {29.65, -85.2}, {30.1, -85.7},  {30.4, -86.5},  {30.35, -87.2},  {30.25, -88.0},  {30.4, -88.6},
    {30.35, -89.3}, {30.1, -89.6},  {29.6, -89.5},  {29.2, -89.2},   {29.3, -90.0},   {29.1, -90.8},
    {29.6, -92.0},  {29.75, -93.5}, {29.4, -94.7},  {28.6, -96.0},   {27.8, -97.2},   {26.1, -97.2},
    {25.9, -97.4},  {22.0, -97.8},  {22.0, -106.0}, {45.0, -106.0},  {45.0, -72.0},   {41.0, -72.0},
    {40.5, -74.0}};

const LatLon kCuba[] = {{21.8, -84.9}, {22.9, -83.5}, {23.15, -82.0}, {23.2, -80.5}, {22.5, -79.0},
                        {21.5, -77.0}, {20.7, -75.0}, {20.1, -74.2},  {19.9, -75.5}, {19.9, -77.5},
                        {20.7, -78.0}, {21.6, -79.5}, {21.8, -81.5},  {22.3, -82.5}, {21.9, -84.0}};

// An open line, not an area: it is drawn as a stroke and has no inside to fill.
const LatLon kKeys[] = {
    {25.25, -80.38}, {24.95, -80.6}, {24.72, -81.05}, {24.65, -81.45}, {24.55, -81.8}};

/** World pixel of a position at zoom @p z, less the tile's origin. */
QPointF pixel(LatLon p, int z, int x, int y)
{
    // Web Mercator: the world is a square of 256 pixels at zoom 0 and doubles with each level. At
    // zoom 1 it is 512 wide, so 0 N, 0 E falls on (256, 256), the top left corner of tile 1/1/1.
    // Points beyond the tile come out negative or above 256, and the painter clips them.
    const double size = 256.0 * std::exp2(z);
    const double lat = p.lat * std::numbers::pi / 180.0;
    const double wx = (p.lon + 180.0) / 360.0 * size;
    const double wy = (1.0 - std::asinh(std::tan(lat)) / std::numbers::pi) / 2.0 * size;
    return {wx - x * 256.0, wy - y * 256.0};
}

template <std::size_t N> QPolygonF outline(const LatLon (&points)[N], int z, int x, int y)
{
    QPolygonF polygon;
    for (const LatLon &p : points)
        polygon << pixel(p, z, x, y);
    return polygon;
}

} // namespace

TileServer::TileServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, hence the loop.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
}

bool TileServer::start()
{
    // Port 0 lets the system pick a free one, so urlTemplate is of use only after this has
    // succeeded.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString TileServer::urlTemplate() const
{
    return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(m_server.serverPort());
}

void TileServer::answer(QTcpSocket *socket)
{
    // Peeking leaves the bytes in the socket. If the headers are still incomplete, the next
    // readyRead sees the request again from its start.
    const QByteArray request = socket->peek(socket->bytesAvailable());
    if (!request.contains("\r\n\r\n"))
        return;
    socket->readAll();
    static const QRegularExpression path(QStringLiteral("^GET /(\\d+)/(\\d+)/(\\d+)\\.png "));
    const QRegularExpressionMatch m = path.match(QString::fromLatin1(request));
    QByteArray head = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n";
    QByteArray body;
    if (m.hasMatch()) {
        const int z = m.captured(1).toInt(), x = m.captured(2).toInt(), y = m.captured(3).toInt();
        // The rule comes before the drawing, so a refused tile is neither painted nor counted. A
        // cached tile does count as served.
        if (!m_fails || !m_fails(z, x, y)) {
            body = tile(z, x, y);
            head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\n";
            ++m_served;
        }
    }
    // The head so far ends after Content-Length; these lines and the blank one complete it for
    // both outcomes.
    socket->write(head + "Access-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

QByteArray TileServer::tile(int z, int x, int y)
{
    // The drawing depends on nothing but these three numbers, so a kept picture never goes stale.
    const QString key = QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y);
    if (const auto it = m_cache.constFind(key); it != m_cache.cend())
        return *it;

    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0xaad3df));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x9fb8bf), 1.2));
    painter.setBrush(QColor(0xf2efe9));
    painter.drawPolygon(outline(kMainland, z, x, y));
    painter.drawPolygon(outline(kCuba, z, x, y));
    // The stroke grows with the zoom but stays visible far out: zoom 3 would give 1.8 and gets 2,
    // zoom 10 gets 6.
    painter.setPen(QPen(QColor(0xf2efe9), std::max(2.0, z * 0.6), Qt::SolidLine, Qt::RoundCap));
    painter.drawPolyline(outline(kKeys, z, x, y));
    painter.end();

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    m_cache.insert(key, png);
    return png;
}
