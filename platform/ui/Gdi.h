#pragma once
/** The GDI-style drawing objects: bitmaps, brushes, pens, fonts and regions. */
#include "CBitmap.h"
#include "CBrush.h"
#include "CFont.h"
#include "CGdiObject.h"
#include "CPen.h"
#include "CRgn.h"
#include "QtConvert.h"
