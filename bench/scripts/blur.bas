' 3 x 3 box blur: each channel becomes the integer mean of the nine
' neighbours; the edges wrap around.
' ombrix-run blur.bas INPUT.bmp OUTPUT.bmp
string inpFile,outFile
DevCon Ibmp,Obmp
RGB    pix,sum
float  x,y,dx,dy,r,g,b,w,h

inpFile=ClArg[1]
outFile=ClArg[2]
Ibmp=LoadImage(inpFile)
w=Ibmp.Width
h=Ibmp.Height
Obmp=CreateImage(w,h,Ibmp.BitCount)
For y=0 to h-1
   For x=0 to w-1
      r=0
      g=0
      b=0
      For dy=y+h-1 to y+h+1
         For dx=x+w-1 to x+w+1
            pix=GetPixel(Ibmp,dx%w,dy%h)
            r=r+pix.Red
            g=g+pix.Green
            b=b+pix.Blue
         Next dx
      Next dy
      sum.Red=r/9
      sum.Green=g/9
      sum.Blue=b/9
      SetPixel(Obmp,x,y,sum)
   Next x
Next y
SaveImage(Obmp,outFile)
