// The MessageBox script class: message boxes (CTextBox), windows that show
// one wrapping text and keep themselves centred around it. Its "title" is
// the window's title, its inherited "text" the message.
#pragma once

bool JSMessageBox_Register();
