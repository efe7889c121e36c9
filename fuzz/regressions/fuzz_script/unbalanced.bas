x = (1+2
For y=0 to
Next
RETURN
