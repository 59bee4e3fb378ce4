/*
 * Draws the toolbox picture in memory and registers it, with the project name, under the module
 * this code lives in. The work sits in a static initialiser, so repeated calls do nothing more.
 */
#include "resources.h"

#include <mfdbcombo/typelib.h>

#include <mfc/resource.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <vector>

namespace mfdbcombo {
namespace {

// A closed combo box in 16 × 16 pixels: a field with its drop-down arrow.
std::vector<unsigned char> ToolboxPicture()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setPen(QColor(0, 0, 128));
        painter.setBrush(QColor(240, 240, 240));
        // The pen widens the rectangle by one pixel, to x 1 to 14 and y 4 to 11, so the fill at x
        // 10 to 13 and y 5 to 10 stays inside the outline.
        painter.drawRect(1, 4, 13, 7);
        painter.fillRect(10, 5, 4, 6, QColor(192, 208, 240));
        painter.setBrush(QColor(0, 0, 128));
        const QPoint arrow[] = {{11, 7}, {13, 7}, {12, 9}};
        painter.drawPolygon(arrow, 3);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

} // namespace

void RegisterResources()
{
    static const bool registered = [] {
        // A module loaded again finds its resources still registered.
        char name[16] = {};
        // The name doubles as the marker: a length above zero means it is already registered.
        if (LoadString(AfxModuleOf(reinterpret_cast<const void*>(&RegisterResources)), kProjectName, name,
                       sizeof name) > 0)
            return true;
        for (LANGID language : {LANG_ENGLISH_US, LANG_HUNGARIAN_HU})
            AfxRegisterStrings(language, {{kProjectName, "MFDBCombo"}});
        AfxRegisterBitmap(kToolboxBitmap, ToolboxPicture());
        return true;
    }();
    (void)registered;
}

} // namespace mfdbcombo
