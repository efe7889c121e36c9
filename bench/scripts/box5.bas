' 5 x 5 box blur: each channel becomes the integer mean of the 25
' neighbours; coordinates are clamped to the image by MIN and MAX.
' ombrix-run box5.bas INPUT.bmp OUTPUT.bmp
string inpFile,outFile
DevCon Ibmp,Obmp
RGB    pix,sum
float  x,y,dx,dy,r,g,b,w,h,px,py

inpFile=ClArg[1]
outFile=ClArg[2]
Ibmp=LoadImage(inpFile)
w=Ibmp.Width-1
h=Ibmp.Height-1
Obmp=CreateImage(Ibmp.Width,Ibmp.Height,Ibmp.BitCount)
For y=0 to h
   For x=0 to w
      r=0
      g=0
      b=0
      For dy=-2 to 2
         py=MIN(MAX(y+dy,0),h)
         For dx=-2 to 2
            px=MIN(MAX(x+dx,0),w)
            pix=GetPixel(Ibmp,px,py)
            r=r+pix.Red
            g=g+pix.Green
            b=b+pix.Blue
         Next dx
      Next dy
      sum.Red=r/25
      sum.Green=g/25
      sum.Blue=b/25
      SetPixel(Obmp,x,y,sum)
   Next x
Next y
SaveImage(Obmp,outFile)
