// Every instruction of the table, once. Each row is
//
//   X(name, operand, stack effect, summary)
//
// `name` makes the handler Op<name>, written and documented where the
// instruction is implemented; `operand` is an OperandKind (instructions.h);
// `stack effect` reads "popped -> pushed", the right-most value popped first.
// "t" is the operand node, a temporary unless the summary says otherwise.
// Adding an instruction is adding its row here and writing its handler.
//
// The engine defines the handlers of its own rows. The image library and the
// run-time built-ins define theirs and hand them to the engine at start-up
// (RegisterHandlers, instructions.h); the engine names none of them.
#pragma once

// Expands a macro X once per row, so that the opcode enum, the info table, the count and the
// handler declarations all come from the same rows in the same order. A row's position is its
// opcode number: PushOperand is 0, PushReturnIndex 1, Assign 2. The engine's group must stay
// first, because the handler table in instructions.cpp is initialised from that group alone,
// starting at index 0, and the registered groups fill the null entries behind it. Opcode is 8 bits
// wide and kNoOpcode equals the number of rows, so the list can hold at most 255; with 256,
// kNoOpcode would wrap to PushOperand.
#define OMBRIX_INSTRUCTIONS(X) \
  OMBRIX_ENGINE_INSTRUCTIONS(X) \
  OMBRIX_IMAGE_INSTRUCTIONS(X)  \
  OMBRIX_HOST_INSTRUCTIONS(X)

// The rows whose handlers the libraries above the engine register.
#define OMBRIX_REGISTERED_INSTRUCTIONS(X) \
  OMBRIX_IMAGE_INSTRUCTIONS(X)            \
  OMBRIX_HOST_INSTRUCTIONS(X)

// Each row here needs a linked Op handler, since the handler table takes its address at once. To
// read a stack effect, take 7 - 2 with "a b -> t": 7 is pushed, then 2; Sub pops 2 as b, then 7 as
// a, stores 5 in its operand node t and leaves t on the stack. In "v1 .. vN N" the count is on top
// and is popped first, telling how many values lie below it. Comments between rows must be of the
// block kind: lines are joined before comments are removed, so a line comment would swallow all
// the rows after it.
#define OMBRIX_ENGINE_INSTRUCTIONS(X)                                                               \
  /* Values and assignment (values.cpp) */                                                         \
  X(PushOperand,     kNode,        "-> node",                    "pushes the operand node")        \
  X(PushReturnIndex, kReturnIndex, "-> R",                       "pushes the return index of a call") \
  X(Assign,          kNode,        "source ->",                  "stores into the operand node, converting") \
  X(SelectElement,   kNode,        "index ->",                   "makes an array element the next operand") \
  /* Operators (operators.cpp); results are FLOATs in t */                                          \
  X(Add,             kNode,        "a b -> t",                   "t := a + b (NEXT: t is the loop variable)") \
  X(Sub,             kNode,        "a b -> t",                   "t := a - b")                     \
  X(Mul,             kNode,        "a b -> t",                   "t := a * b")                     \
  X(Div,             kNode,        "a b -> t",                   "t := a / b")                     \
  X(Mod,             kNode,        "a b -> t",                   "t := unsigned a mod b")          \
  X(And,             kNode,        "a b -> t",                   "t := a & b, 32 bits")            \
  X(Or,              kNode,        "a b -> t",                   "t := a | b, 32 bits")            \
  X(Xor,             kNode,        "a b -> t",                   "t := a ^ b, 32 bits")            \
  X(Equal,           kNode,        "a b -> t",                   "t := a = b")                     \
  X(NotEqual,        kNode,        "a b -> t",                   "t := a <> b")                    \
  X(Greater,         kNode,        "a b -> t",                   "t := a > b")                     \
  X(GreaterEqual,    kNode,        "a b -> t",                   "t := a >= b")                    \
  X(Less,            kNode,        "a b -> t",                   "t := a < b")                     \
  X(LessEqual,       kNode,        "a b -> t",                   "t := a <= b")                    \
  X(Not,             kNode,        "x -> t",                     "t := !x")                        \
  /* Math built-ins (operators.cpp); results are FLOATs in t */                                     \
  X(Sin,             kNode,        "x -> t",                     "sin x")                          \
  X(Asin,            kNode,        "x -> t",                     "asin x")                         \
  X(Hsin,            kNode,        "x -> t",                     "sinh x")                         \
  X(Cos,             kNode,        "x -> t",                     "cos x")                          \
  X(Acos,            kNode,        "x -> t",                     "acos x")                         \
  X(Hcos,            kNode,        "x -> t",                     "cosh x")                         \
  X(Tan,             kNode,        "x -> t",                     "tan x")                          \
  X(Atan,            kNode,        "x -> t",                     "atan x")                         \
  X(Htan,            kNode,        "x -> t",                     "tanh x")                         \
  X(Sqr,             kNode,        "x -> t",                     "square root of x")               \
  X(Abs,             kNode,        "x -> t",                     "|x|")                            \
  X(Exp,             kNode,        "x -> t",                     "e to the x")                     \
  X(Log,             kNode,        "x -> t",                     "natural logarithm of x")         \
  X(Blog,            kNode,        "x -> t",                     "decimal logarithm of x")         \
  X(Pow,             kNode,        "x y -> t",                   "x to the y")                     \
  X(Min,             kNode,        "x y -> t",                   "the smaller")                    \
  X(Max,             kNode,        "x y -> t",                   "the larger")                     \
  X(Int,             kNode,        "x -> t",                     "x truncated, unsigned")          \
  X(Rand,            kNode,        "x -> t",                     "x times a random 0..1")          \
  X(Srand,           kNone,        "seed ->",                    "seeds RAND")                     \
  X(GetTickCount,    kNode,        "-> t",                       "milliseconds since start-up")    \
  /* Control flow (control_flow.cpp) */                                                            \
  X(JumpIfTrue,      kJumpTarget,  "condition ->",               "jumps when the condition is true") \
  X(JumpIfFalse,     kJumpTarget,  "condition ->",               "jumps when the condition is false") \
  X(Jump,            kJumpTarget,  "-",                          "jumps")                          \
  X(Call,            kCallTarget,  "-",                          "continues at a FUNCTION")        \
  X(Return,          kNone,        "values R ->",                "leaves a call; \"End\" without one") \
  X(ReturnJump,      kNone,        "-",                          "continues at the R taken by Return") \
  X(DropResults,     kNone,        "values ->",                  "drops what a call as a statement returned") \
  X(Exit,            kNone,        "-",                          "closes the main window after the run") \
  /* Text built-ins (text_builtins.cpp) */                                                        \
  X(Str,             kNode,        "v1 .. vN N -> t",            "the values as DSPMES joins them") \
  X(Val,             kNode,        "text -> t",                  "the number the text begins with") \
  X(Len,             kNode,        "text -> t",                  "the number of characters")       \
  X(Mid,             kNode,        "text start count -> t",      "count characters from start, from 1") \
  X(Find,            kNode,        "text part -> t",             "where part first occurs, from 1; 0 if not") \
  X(Fail,            kNone,        "v1 .. vN N ->",              "stops the run with the values as its message")

// Images (src/image, RegisterImageHandlers)
#define OMBRIX_IMAGE_INSTRUCTIONS(X)                                                                \
  X(CreateImage,     kNode,        "width height bits -> t",     "a new image")                    \
  X(LoadImage,       kNode,        "name -> t",                  "an image from a file")           \
  X(SaveImage,       kNone,        "image name quality ->",      "writes an image file")           \
  X(GetPixel,        kNode,        "image x y -> t",             "a pixel as RGB")                 \
  X(SetPixel,        kNone,        "image x y colour ->",        "sets a pixel")                   \
  X(GetPixelVal,     kNode,        "image x y -> t",             "a pixel's stored value")         \
  X(SetPixelVal,     kNone,        "image x y value ->",         "sets a pixel's stored value")    \
  X(GetPalette,      kNode,        "image index -> t",           "a colour-table entry as RGB")    \
  X(SetPalette,      kNone,        "image index colour ->",      "sets a colour-table entry")      \
  X(GetAlpha,        kNode,        "image x y -> t",             "a pixel's alpha, 0..255")        \
  X(SetAlpha,        kNone,        "image x y value ->",         "sets a pixel's alpha")           \
  X(Preview,         kNone,        "image caption x y w h ->",   "shows an image in its window")

// Host built-ins (src/runtime_ui, RegisterRuntimeUiHandlers)
#define OMBRIX_HOST_INSTRUCTIONS(X)                                                                 \
  X(DspMes,          kNone,        "v1 .. vN N ->",              "shows a message")                \
  X(DspWhile,        kNode,        "text percent -> [t]",        "progress; t (null as a statement) gets the stop flag") \
  X(Debug,           kLine,        "-",                          "shows the variables")            \
  X(FileFind,        kNode,        "pattern -> t",               "the next file name found")       \
  X(GetFileName,     kNode,        "title -> t",                 "a file name from the user")
