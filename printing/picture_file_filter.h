#pragma once
// The filter of the open dialogs that choose a picture file: all pictures, then each kind, then all files.
// The first entry's text names the classic kinds; its patterns take PNG files too, which the picture readers
// load as well.

// "所有图片文件(*.bmp;*.dib;*.jpg;*.gif;*.emf;*.wmf;*.ico;*.cur)|...|所有文件(*.*)|*.*||"
inline constexpr char kPictureFileFilter[] =
    "\xCB\xF9\xD3\xD0\xCD\xBC\xC6\xAC\xCE\xC4\xBC\xFE(*.bmp;*.dib;*.jpg;*.gif;*.emf;*.wmf;*.ico;*.cur)|"
    "*.bmp;*.dib;*.jpg;*.gif;*.emf;*.wmf;*.ico;*.cur;*.png|"
    "\xCE\xBB\xCD\xBC\xCE\xC4\xBC\xFE(*.bmp;*.dib)|*.bmp;*.dib|"
    "JPG\xCE\xC4\xBC\xFE(*.jpg)|*.jpg|"
    "GIF\xCE\xC4\xBC\xFE(*.gif)|*.gif|"
    "\xCD\xBC\xD4\xAA\xCE\xC4\xBC\xFE(*.emf;*.wmf)|*.emf;*.wmf|"
    "\xCD\xBC\xB1\xEA\xCE\xC4\xBC\xFE(*.ico;*.cur)|*.ico;*.cur|"
    "\xCB\xF9\xD3\xD0\xCE\xC4\xBC\xFE(*.*)|*.*||";
