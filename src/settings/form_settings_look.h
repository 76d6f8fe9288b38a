#pragma once

#include <QColor>

#include "app/colour_dialog.h"

class QWidget;
class TImage;

// What the radio and GSM windows share of the settings-window look, which the rocket measure
// window and the project dialog use too: the save bar that blinks while the settings differ from
// their file, and the pictures of the board and station.

namespace settings_look {

// Colours as the toolkit writes them, $00BBGGRR: the colour chooser's conversion, so that the
// windows of this look and the others cannot tell a value differently.
using ::ToolkitColour;

inline const QColor kButtonsColor(0xE1, 0xE1, 0xE1);  // $E1E1E1
inline const QColor kBlinkColor(0x80, 0x80, 0x80);    // $808080
inline const QColor kMessageColor(0x00, 0x80, 0x00);  // clGreen

void SetPanelColour(QWidget* panel, const QColor& colour);
QColor PanelColour(const QWidget* panel);
void SetFontColour(QWidget* widget, const QColor& colour);
QColor FontColour(const QWidget* widget);

// One tick of the blinking: while modified the bar goes from $E1E1E1 to $808080 and from any
// other colour back to $E1E1E1; otherwise it is set to $E1E1E1.
void BlinkStep(QWidget* panel, bool modified);

enum class TDevicePicture { Board, Station };
enum class TDeviceState { NotConnected, Connected, ToUpdate };
// Small pictures are 32 x 32 pixels, as in the settings and measure windows; large ones 40 x 40,
// as in the project dialog.
enum class TDeviceSize { Small, Large };
// A device picture at (left, top), hidden.
TImage* MakeDeviceImage(QWidget* parent, const char* name, TDevicePicture device,
                        TDeviceState state, int left, int top,
                        TDeviceSize size = TDeviceSize::Small);

}  // namespace settings_look
