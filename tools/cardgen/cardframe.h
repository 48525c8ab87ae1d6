// The blank card every face and back starts from, and its outline.
#pragma once

#include <QImage>
#include <QPointF>

// The centre of the card; a face turns about it to draw its lower half.
constexpr QPointF kCardCentre(71 / 2.0, 96 / 2.0);

// A white 71 x 96 picture.
QImage NewCardImage();
// Sets the one-pixel outline whose corners are cut by the twelve corner
// pixels, and paints those pixels white. Call after all other drawing.
void FinishOutline(QImage& card);
