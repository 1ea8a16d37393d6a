// The measure-number layouts live with the other item layouts (tlayout_measurenumbers.cpp).
#include "measurenumberlayout.h"
