#pragma once

// The twelve windows of the application, one global instance each, alive from start-up to the
// end of the program. Windows reach each other through these pointers.
class TForm_Start;
class TForm_Splash;
class TForm_Projet;
class TForm_GSM;
class TForm_localisation;
class TForm_8Measures;
class TForm_Calibration;
class TForm_Radio;
class TForm_Base;
class TForm_protocole;
class TForm_Update;
class TForm_Measures_n;

extern TForm_Start* Form_Start;
extern TForm_Splash* Form_Splash;
extern TForm_Projet* Form_Projet;
extern TForm_GSM* Form_GSM;
extern TForm_localisation* Form_localisation;
extern TForm_8Measures* Form_8Measures;
extern TForm_Calibration* Form_Calibration;
extern TForm_Radio* Form_Radio;
extern TForm_Base* Form_Base;
extern TForm_protocole* Form_protocole;
extern TForm_Update* Form_Update;
extern TForm_Measures_n* Form_Measures_n;

// Creates the twelve windows in start-up order; each one's creation handler runs as it is made,
// so the start window's runs before any other window exists.
void CreateForms();
// Frees them in the reverse order (end of the program, end of a test).
void DestroyForms();
