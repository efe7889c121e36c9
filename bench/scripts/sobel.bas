' Sobel edges on the grey level (Lum): the magnitude |gx| + |gy|, at most
' 255; the border is left black. Operators go left to right: brackets.
' ombrix-run sobel.bas INPUT.bmp OUTPUT.bmp
string inpFile,outFile
DevCon Ibmp,Obmp
RGB    a,b,c,d,f,g,h,i,out
float  x,y,gx,gy

inpFile=ClArg[1]
outFile=ClArg[2]
Ibmp=LoadImage(inpFile)
Obmp=CreateImage(Ibmp.Width,Ibmp.Height,Ibmp.BitCount)
For y=1 to Ibmp.Height-2
   For x=1 to Ibmp.Width-2
      a=GetPixel(Ibmp,x-1,y-1)
      b=GetPixel(Ibmp,x,y-1)
      c=GetPixel(Ibmp,x+1,y-1)
      d=GetPixel(Ibmp,x-1,y)
      f=GetPixel(Ibmp,x+1,y)
      g=GetPixel(Ibmp,x-1,y+1)
      h=GetPixel(Ibmp,x,y+1)
      i=GetPixel(Ibmp,x+1,y+1)
      gx=c.Lum+(2*f.Lum)+i.Lum-a.Lum-(2*d.Lum)-g.Lum
      gy=g.Lum+(2*h.Lum)+i.Lum-a.Lum-(2*b.Lum)-c.Lum
      out.Lum=MIN(ABS(gx)+ABS(gy),255)
      SetPixel(Obmp,x,y,out)
   Next x
Next y
SaveImage(Obmp,outFile)
