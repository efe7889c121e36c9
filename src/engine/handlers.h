// Every instruction of the table. A handler works on the run state; `t` is the
// operand node (a temporary unless stated), values are popped right-most first.
//
//   handler              operand                 stack effect
#pragma once

namespace ombrix {

// Values and assignment
void OpPushOperand();     // node                  -> node
void OpPushReturnIndex(); // return index R        -> R (a pending call)
void OpAssign();          // target node           source ->
void OpSelectElement();   // element 0 of an array index -> ; next operand := element

// Operators (result FLOAT in t)
void OpAdd();             // t (NEXT: loop variable) a b -> t := a + b
void OpSub();             // t                     a b -> t := a - b
void OpMul();             // t                     a b -> t := a * b
void OpDiv();             // t                     a b -> t := a / b
void OpMod();             // t                     a b -> t := unsigned a mod b
void OpAnd();             // t                     a b -> t := a & b (32-bit)
void OpOr();              // t                     a b -> t := a | b
void OpXor();             // t                     a b -> t := a ^ b
void OpEqual();           // t                     a b -> t := a = b
void OpNotEqual();        // t                     a b -> t := a <> b
void OpGreater();         // t                     a b -> t := a > b
void OpGreaterEqual();    // t                     a b -> t := a >= b
void OpLess();            // t                     a b -> t := a < b
void OpLessEqual();       // t                     a b -> t := a <= b
void OpNot();             // t                     x -> t := !x

// Math built-ins (result FLOAT in t)
void OpSin();             // t                     x -> sin x
void OpAsin();            // t                     x -> asin x
void OpHsin();            // t                     x -> sinh x
void OpCos();             // t                     x -> cos x
void OpAcos();            // t                     x -> acos x
void OpHcos();            // t                     x -> cosh x
void OpTan();             // t                     x -> tan x
void OpAtan();            // t                     x -> atan x
void OpHtan();            // t                     x -> tanh x
void OpSqr();             // t                     x -> sqrt x
void OpAbs();             // t                     x -> |x|
void OpExp();             // t                     x -> e^x
void OpLog();             // t                     x -> ln x
void OpBlog();            // t                     x -> log10 x
void OpPow();             // t                     x y -> x^y
void OpMin();             // t                     x y -> smaller
void OpMax();             // t                     x y -> larger
void OpInt();             // t                     x -> x truncated, unsigned
void OpRand();            // t                     x -> x * random 0..1
void OpSrand();           // 0                     seed ->
void OpGetTickCount();    // t                     -> milliseconds

// Control flow
void OpJumpIfTrue();      // target - 1            condition ->
void OpJumpIfFalse();     // target - 1            condition ->
void OpJump();            // target - 1            -
void OpCall();            // first instruction of the FUNCTION
void OpReturn();          // 0                     values above the newest R, R -> ; "End" without R
void OpReturnJump();      // 0                     continues at the R taken by OpReturn
void OpDropResults();     // 0                     values above the newest R -> (call as a statement)
void OpExit();            // 0                     sets the exit flag

// Images
void OpCreateImage();     // t                     width height bits -> t (new image)
void OpLoadImage();       // t                     name -> t (new image)
void OpSaveImage();       // 0                     image name ->
void OpGetPixel();        // t                     image x y -> t (RGB)
void OpSetPixel();        // 0                     image x y colour ->
void OpGetPixelVal();     // t                     image x y -> t (FLOAT)
void OpSetPixelVal();     // 0                     image x y value ->
void OpGetPalette();      // t                     image index -> t (RGB)
void OpSetPalette();      // 0                     image index colour ->
void OpPreview();         // 0                     image caption x y w h ->

// Host built-ins
void OpDspMes();          // 0                     v1 .. vN N ->
void OpDspWhile();        // t, or 0 as statement  text percent -> [t (stop flag)]
void OpDebug();           // line number           -
void OpFileFind();        // t                     pattern -> t (STRING)
void OpGetFileName();     // t                     title -> t (STRING)

}  // namespace ombrix
