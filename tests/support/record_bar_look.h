#pragma once

#include <string>

#include "app/forms.h"
#include "console/form_base.h"

// Which of the main bar's recording pictures are shown, in the order record idle, record active,
// record greyed, pause idle, pause active, stop idle, stop active ("1" shown).
inline std::string RecordBarLook() {
    std::string look;
    for (const TImage* image : {Form_Base->Image_RecordEnable, Form_Base->Image_RecordActivate,
                                Form_Base->Image_RecordDisable, Form_Base->Image_PauseEnable,
                                Form_Base->Image_PauseActivate, Form_Base->Image_StopEnable,
                                Form_Base->Image_StopActivate})
        look += image->isHidden() ? '0' : '1';
    return look;
}
