#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// Pictures of the start window, drawn at run time so the program needs no image files of its own.
QPixmap PlaceholderTypeIcon();  // for a type whose icon cannot be read
QPixmap OpenPicture();
QPixmap NewPicture();
QPixmap ImportPicture();
QPixmap ExportPicture();
QPixmap DeletePicture();
QPixmap BackPicture();
QPixmap NewTypePicture();
QPixmap LogoPicture(int width, int height, const QColor& colour, const QString& text);
