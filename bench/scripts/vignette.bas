' Vignette: every channel scaled by 1 - d / (r * SQR(2)), d the distance to
' the centre, r half the diagonal (operators go left to right: brackets).
' ombrix-run vignette.bas INPUT.bmp OUTPUT.bmp
string inpFile,outFile
DevCon Ibmp,Obmp
RGB    pix
float  x,y,cx,cy,r,dx,dy,f

inpFile=ClArg[1]
outFile=ClArg[2]
Ibmp=LoadImage(inpFile)
Obmp=CreateImage(Ibmp.Width,Ibmp.Height,Ibmp.BitCount)
cx=Ibmp.Width/2
cy=Ibmp.Height/2
r=SQR(2*((cx*cx)+(cy*cy)))
For y=0 to Ibmp.Height-1
   dy=y-cy
   For x=0 to Ibmp.Width-1
      dx=x-cx
      f=1-(SQR((dx*dx)+(dy*dy))/r)
      pix=GetPixel(Ibmp,x,y)
      pix.Red  =pix.Red*f
      pix.Green=pix.Green*f
      pix.Blue =pix.Blue*f
      SetPixel(Obmp,x,y,pix)
   Next x
Next y
SaveImage(Obmp,outFile)
