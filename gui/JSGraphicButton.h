// The GraphicButton script class: graphic buttons (CGraphicButton), push
// buttons that show a picture for each state (default, disabled, over,
// down), with loops, cels, an opacity and a fit box.
#pragma once

bool JSGraphicButton_Register();
