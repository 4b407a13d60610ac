#pragma once
/**
 * A bitmap: a QImage held by value semantics of a GDI handle (copies of the
 * object share nothing; Attach takes a copy). Resource bitmaps are loaded by
 * id from the program's embedded resources. GUI thread (the image itself may
 * be read on any one thread).
 */
#include <memory>

#include <QImage>

#include "CGdiObject.h"

class CDC;

class CBitmap : public CGdiObject {
public:
    /** Loads a bitmap resource of the program by its id; FALSE when it is missing. */
    BOOL LoadBitmap(UINT resourceId);
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height);
    void Attach(const QImage& image) { m_image = std::make_shared<QImage>(image); }
    void DeleteObject() { m_image.reset(); }
    bool IsNull() const { return !m_image || m_image->isNull(); }
    CSize GetSize() const {
        return IsNull() ? CSize() : CSize(m_image->width(), m_image->height());
    }
    QImage* Image() const { return m_image.get(); }

private:
    std::shared_ptr<QImage> m_image;
};
