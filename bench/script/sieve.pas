program Sieve;
{$mode objfpc}
{ The same sieve as sieve.bs, for the Free Pascal compiler. }
const N = 10000000;
var
  Flags: array[2..N] of Boolean;
  i, j, Count: Int64;
begin
  for i := 2 to N do Flags[i] := True;
  i := 2;
  while i * i <= N do begin
    if Flags[i] then begin
      j := i * i;
      while j <= N do begin
        Flags[j] := False;
        j := j + i;
      end;
    end;
    i := i + 1;
  end;
  Count := 0;
  for i := 2 to N do
    if Flags[i] then Count := Count + 1;
  WriteLn(Count);
end.
