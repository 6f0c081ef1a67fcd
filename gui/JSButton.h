// The Button script class: push buttons (CGUIButton), text labels that
// follow the pointer and fire "onEnter", "onLeave", "onLButtonDown",
// "onLButtonUp" and "onClick" on their script objects.
#pragma once

bool JSButton_Register();
