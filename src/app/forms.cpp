/*
 * Owns the twelve global window pointers. CreateForms makes each window in a fixed order, and
 * DestroyForms deletes them in the reverse order, setting each pointer back to null. A window that
 * reaches others through these pointers while it is being made can only see those made before it;
 * the later ones are still null.
 */
#include "app/forms.h"

#include "app/form_splash.h"
#include "console/form_base.h"
#include "map/form_localisation.h"
#include "measures/form_8measures.h"
#include "measures/form_calibration.h"
#include "measures/form_measures_n.h"
#include "settings/form_gsm.h"
#include "settings/form_protocole.h"
#include "settings/form_radio.h"
#include "settings/form_update.h"
#include "workspace/form_projet.h"
#include "workspace/form_start.h"

TForm_Start* Form_Start = nullptr;
TForm_Splash* Form_Splash = nullptr;
TForm_Projet* Form_Projet = nullptr;
TForm_GSM* Form_GSM = nullptr;
TForm_localisation* Form_localisation = nullptr;
TForm_8Measures* Form_8Measures = nullptr;
TForm_Calibration* Form_Calibration = nullptr;
TForm_Radio* Form_Radio = nullptr;
TForm_Base* Form_Base = nullptr;
TForm_protocole* Form_protocole = nullptr;
TForm_Update* Form_Update = nullptr;
TForm_Measures_n* Form_Measures_n = nullptr;

void CreateForms() {
    Form_Start = new TForm_Start();
    Form_Splash = new TForm_Splash();
    Form_Projet = new TForm_Projet();
    Form_GSM = new TForm_GSM();
    Form_localisation = new TForm_localisation();
    Form_8Measures = new TForm_8Measures();
    Form_Calibration = new TForm_Calibration();
    Form_Radio = new TForm_Radio();
    Form_Base = new TForm_Base();
    Form_protocole = new TForm_protocole();
    Form_Update = new TForm_Update();
    // All twelve pointers are set before the default placement below runs, because that placement
    // needs every window to exist.
    Form_Measures_n = new TForm_Measures_n();
    // The windows whose places zobalu.ini keeps are saved even when never shown: they start
    // where a first launch puts them, never at the screen's corner over the main window.
    Form_Base->PlaceWindowsAtDefaults();
}

namespace {
template <typename T>
void Free(T*& form) {
    delete form;
    form = nullptr;
}
}  // namespace

void DestroyForms() {
    // The windows are freed in the reverse of their creation order, so the start window, made
    // first, goes last.
    Free(Form_Measures_n);
    Free(Form_Update);
    Free(Form_protocole);
    Free(Form_Base);
    Free(Form_Radio);
    Free(Form_Calibration);
    Free(Form_8Measures);
    Free(Form_localisation);
    Free(Form_GSM);
    Free(Form_Projet);
    Free(Form_Splash);
    Free(Form_Start);
}
