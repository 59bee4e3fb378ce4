/*
 * Draws the toolbox picture in memory and registers it together with the project name, so that
 * both can be found by their ids. CDBLabel::UpdateRegistry calls this before it writes registry
 * entries that name the bitmap.
 */
#include "resources.h"

#include <mfdblabel/typelib.h>

#include <mfc/resource.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <vector>

namespace mfdblabel {
namespace {

// The toolbox picture: a sunken box with a line of text in it, 16 × 16.
std::vector<unsigned char> Picture()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(1, 4, 14, 4);
    painter.drawLine(1, 4, 1, 11);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(1, 11, 14, 11);
    painter.drawLine(14, 4, 14, 11);
    painter.fillRect(4, 7, 8, 2, QColor(0, 0, 128));
    // Painting has to end before the image is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

} // namespace

void RegisterResources()
{
    // The static runs the lambda on the first call only, and later calls do nothing.
    static const bool registered = [] {
        // A module loaded again finds its resources still registered.
        char name[16] = {};
        if (LoadString(AfxModuleOf(reinterpret_cast<const void*>(&RegisterResources)), kProjectName, name,
                       sizeof name) > 0)
            return true;
        AfxRegisterBitmap(kToolboxBitmap, Picture());
        // The name is registered last because the test above looks for it: once it loads, the
        // bitmap is there too.
        AfxRegisterStrings(0, {{kProjectName, "MFDBLabel"}});
        return true;
    }();
    (void)registered;
}

} // namespace mfdblabel
